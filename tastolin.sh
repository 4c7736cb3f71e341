#!/usr/bin/env bash
# Set-up, build and start of Tastolin on Debian 12.
#   ./tastolin.sh starten   installs what is missing, builds and starts Tastolin
#   ./tastolin.sh testen    installs what is missing, builds and runs every test
#   ./tastolin.sh paket     installs what is missing, builds the .deb and checks it
# Environment: BUILD_DIR (default build), TASTOLIN_SANITIZE=1 for an
# AddressSanitizer + UndefinedBehaviorSanitizer build.
set -euo pipefail
cd "$(dirname "$0")"

PAKETE=(build-essential cmake ninja-build pkg-config
        qt6-base-dev qt6-qpa-plugins qt6-translations-l10n libgl-dev qt6-charts-dev libqt6opengl6-dev
        libpulse-dev libdbus-1-dev libsamplerate0-dev libsndfile1-dev libasound2-dev
        libgtest-dev libgmock-dev libbenchmark-dev
        espeak-ng sox pulseaudio pulseaudio-utils fonts-dejavu-core flac bash-completion
        xvfb xdotool
        clang libclang-rt-14-dev
        dpkg-dev file lintian appstream)

pakete_installieren() {
    local fehlend=()
    for p in "${PAKETE[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || fehlend+=("$p")
    done
    [ ${#fehlend[@]} -eq 0 ] && return 0
    echo "Installiere: ${fehlend[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${fehlend[@]}"
}

bauen() {
    local ordner=${BUILD_DIR:-build}
    local extra=()
    [ "${TASTOLIN_SANITIZE:-0}" = 1 ] && extra+=(-DTASTOLIN_SANITIZE=ON -DTASTOLIN_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
    cmake -S . -B "$ordner" -G Ninja "${extra[@]}"
    cmake --build "$ordner" --parallel "$(nproc)"
}

case "${1:-}" in
    pakete)
        pakete_installieren
        ;;
    starten)
        pakete_installieren
        bauen
        exec "${BUILD_DIR:-build}/bin/tastolin" "${@:2}"
        ;;
    testen)
        pakete_installieren
        bauen
        cd "${BUILD_DIR:-build}"
        export QT_QPA_PLATFORM=offscreen TASTOLIN_KLANG=${TASTOLIN_KLANG:-still}
        # The window-picture tests run too (they only write into this folder).
        bilder=$(mktemp -d)
        trap 'rm -rf "$bilder"' EXIT
        export TASTOLIN_BILDER=$bilder
        ctest --output-on-failure --timeout 600 -j "$(nproc)"
        ;;
    paket)
        pakete_installieren
        bauen
        ordner=${BUILD_DIR:-build}
        rm -f "$ordner"/tastolin_*.deb
        (cd "$ordner" && cpack -G DEB)
        deb=$(ls "$ordner"/tastolin_*.deb)
        dpkg-deb --info "$deb"
        dpkg-deb --contents "$deb"
        appstreamcli validate --no-net packaging/de.tastolin.Tastolin.metainfo.xml
        # lintian refuses to run as root unless told.
        lintian --allow-root --fail-on error "$deb"
        # The package unpacked into an empty root runs on the system's libraries.
        wurzel=$(mktemp -d)
        trap 'rm -rf "$wurzel"' EXIT
        dpkg-deb -x "$deb" "$wurzel"
        "$wurzel"/usr/bin/tastolin-cw --help >/dev/null
        echo "Paket: $deb"
        ;;
    *)
        echo "Aufruf: $0 starten | testen | paket | pakete" >&2
        exit 2
        ;;
esac
