#!/usr/bin/env bash
# The bash completion of tastolin-cw as bash runs it: sourced, the function
# called with the words readline makes (':' breaks words in bash).
#   vervollstaendigung_test.sh SCRIPT
set -uo pipefail
skript=$1
bc=/usr/share/bash-completion/bash_completion
if [[ ! -r $bc ]]; then
    echo "bash-completion fehlt: übersprungen"
    exit 77
fi
arbeit=$(mktemp -d)
trap 'rm -rf "$arbeit"' EXIT
# Both the chosen and the user's data folder hold trainer A's lessons.
for ordner in "$arbeit/ord" "$arbeit/home/.local/share/tastolin"; do
    mkdir -p "$ordner/Morsetexte_AltKochA"
    for n in "Übung 1" Lektion02 Lektion03; do echo x > "$ordner/Morsetexte_AltKochA/$n.txt"; done
done
mkdir -p "$arbeit/ord/Morsetexte_AltKochB"
echo x > "$arbeit/ord/Morsetexte_AltKochB/B1.txt"
export HOME=$arbeit/home TASTOLIN_ORDNER=$arbeit/ord XDG_DATA_HOME=

source "$bc"
source "$skript"
# No process per lesson.
basename() { echo basename >> "$arbeit/aufrufe"; command basename "$@"; }

vervollstaendigen() {
    COMP_LINE=$1
    COMP_POINT=${#COMP_LINE}
    read -ra COMP_WORDS <<< "$(sed 's/:/ : /g' <<< "$1")"
    [[ $1 == *' ' ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _tastolin_cw tastolin-cw "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf '%s\n' "${COMPREPLY[@]}"
}

fehler=0
pruefen() {  # line, expected replies (one per line)
    local bekommen
    bekommen=$(vervollstaendigen "$1")
    if [[ $bekommen != "$2" ]]; then
        echo "FEHLER bei '$1':"
        echo "erwartet:"; echo "$2"
        echo "bekommen:"; echo "$bekommen"
        fehler=1
    fi
}
pruefen "tastolin-cw --lesson koch:L1" "$(printf 'L%02d\n' {10..19})"
pruefen "tastolin-cw --lesson koch:L4" "L40"
pruefen "tastolin-cw --lesson a:" $'Lektion02\nLektion03\nÜbung\\ 1'
pruefen "tastolin-cw --lesson a:Ü" 'Übung\ 1'
pruefen "tastolin-cw --lesson b" "b:B1"
pruefen "tastolin-cw --window s" "single"
pruefen "tastolin-cw --tast" "--tastlog"
pruefen "tastolin-cw --tastlog x.txt --js" "--json"
pruefen "tastolin-cw --tastlog x.txt --so" "--soll"
pruefen "tastolin-cw --tastlog x.txt --soll " ""
touch "$arbeit/protokoll.txt"
pruefen "tastolin-cw --tastlog $arbeit/prot" "$arbeit/protokoll.txt"
anzahl=$(vervollstaendigen "tastolin-cw --lesson " | sort | uniq | wc -l)
alle=$(vervollstaendigen "tastolin-cw --lesson " | wc -l)
if [[ $anzahl != 44 || $alle != 44 ]]; then
    echo "FEHLER: $alle Namen, $anzahl verschiedene, erwartet 44"
    fehler=1
fi
if [[ -e $arbeit/aufrufe ]]; then
    echo "FEHLER: basename je Lektion aufgerufen"
    fehler=1
fi
exit $fehler
