#!/bin/bash
# Every file the program reads or writes goes through one door: the reader
# (DateiLesen, kern/Dateien.cpp) and the writer (kern/Schreiber.cpp). This
# check fails the build's tests when production code opens a file any
# other way. Usage: DateituerenTest.sh QUELLORDNER
set -u
quelle=${1:?Quellordner fehlt}
cd "$quelle" || exit 2

# Ways to open a file by name: a QFile object or copy, a picture or icon
# loaded from a path (resources ":/…" are built in and allowed), the
# picture reader, settings and temporary files, C and C++ streams, and
# the system's open.
muster='(\bQFile[[:space:]]+[A-Za-z_]+[[:space:]]*[({;]|\bQFile[[:space:]]*\(|QFile::copy|QFile::link|\bQImageReader\b|\bQImageWriter\b|\bQMovie\b|\bQSettings\b|\bQSaveFile\b|\bQTemporaryFile\b|\bQLockFile\b|\bQ(Icon|Pixmap|Image)[[:space:]]*\([[:space:]]*(QString|QStringLiteral|QLatin1String|ImProgrammordner|pfad|datei|name)|\.load[[:space:]]*\([[:space:]]*(QString|pfad|datei|ImProgrammordner)|\bfopen[[:space:]]*\(|\bfreopen[[:space:]]*\(|std::[io]?fstream|std::ifstream|std::ofstream|(^|[^.>[:alnum:]_])(::)?open(at)?[[:space:]]*\()'

# The doors themselves, and the few places that must open otherwise:
erlaubt=(
  # The one reader and the one writer.
  kern/Dateien.cpp
  kern/Schreiber.cpp
  # The program folder's lock (QLockFile, after the name was checked to be
  # no FIFO or device) and the write probe (a new file of its own name).
  kern/Programmordner.cpp
  # Key devices: a serial line is a device by nature (opened without
  # waiting, O_NONBLOCK).
  tasten/Leitungstaste.cpp
  # tastolin-cw -i reads standard input or a pipe as a stream on purpose
  # (-i <(…)), bounded by what an image can hold.
  cli/Kommandozeile.cpp
  # The key-log parser's own file reader checks for a regular file first;
  # the programs read key logs through the one reader.
  engine/Tastprotokoll.cpp
)

ordner=(engine ton kern uebung tasten oberflaeche trainer koch altkoch varspeed geben main results app cli)
fehler=0
while IFS= read -r treffer; do
  datei=${treffer%%:*}
  frei=0
  for e in "${erlaubt[@]}"; do [[ $datei == "$e" ]] && frei=1; done
  (( frei )) && continue
  zeile=${treffer#*:}; zeile=${zeile#*:}
  # Built-in resources and comments are no file access.
  [[ $zeile == *'":/'* ]] && continue
  [[ $zeile =~ ^[[:space:]]*// ]] && continue
  echo "Datei am Leser/Schreiber vorbei geöffnet: $treffer"
  fehler=1
done < <(find "${ordner[@]}" -name '*.cpp' -o -name '*.h' 2>/dev/null | sort | xargs grep -nE "$muster")

if (( fehler )); then
  echo "Bitte über DateiLesen (kern/Dateien.h) bzw. den Schreiber (kern/Schreiber.h) gehen."
  exit 1
fi
echo "Alle Dateizugriffe gehen durch Leser und Schreiber."
