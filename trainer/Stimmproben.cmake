# Voice samples for reading aloud, spoken by espeak-ng at build time into
# sounds/ beside the executables. espeak's own leading and trailing silence
# is cut (the pause after a sample is timed from its length), then 200 ms of
# silence are added, because background playback may drop the last part of
# a file.

find_program(TASTOLIN_ESPEAK espeak-ng)
find_program(TASTOLIN_SOX sox)

# name|voice|spoken text
set(_proben
  "A|de|A" "B|de|Be" "C|de|Ze" "D|de|De" "E|de|E" "F|de|Eff" "G|de|Ge" "H|de|Ha" "I|de|I"
  "J|de|Jott" "K|de|Ka" "L|de|Ell" "M|de|Emm" "N|de|Enn" "O|de|O" "P|de|Pe" "Q|de|Ku" "R|de|Err"
  "S|de|Ess" "T|de|Te" "U|de|U" "V|de|Fau" "W|de|We" "X|de|Ix" "Y|de|Üpsilon" "Z|de|Zett"
  "Ae|de|Ä" "Oe|de|Ö" "Ue|de|Ü" "SZ|de|Eszett" "CH|de|Ze Ha"
  "0|de|null" "1|de|eins" "2|de|zwei" "3|de|drei" "4|de|vier" "5|de|fünf" "6|de|sechs"
  "7|de|sieben" "8|de|acht" "9|de|neun"
  "0e|en|zero" "1e|en|one" "2e|en|two" "3e|en|three" "4e|en|four" "5e|en|five" "6e|en|six"
  "7e|en|seven" "8e|en|eight" "9e|en|nine"
  "Punkt|de|Punkt" "Komma|de|Komma" "Doppelpunkt|de|Doppelpunkt" "Semikolon|de|Semikolon"
  "Bindestrich|de|Bindestrich" "Slash|de|Schrägstrich" "Klammerauf|de|Klammer auf"
  "Klammerzu|de|Klammer zu" "Trennung|de|Trennung" "Fragezeichen|de|Fragezeichen"
  "AR|de|A Err" "Aet|de|ätt" "Unterstreichung|de|Unterstrich" "Anfuehrungszeichen|de|Anführungszeichen"
  "BK|de|Be Ka" "SK|de|Ess Ka" "AS|de|A Ess" "KA|de|Ka A" "KN|de|Ka Enn" "VE|de|Fau E" "HH|de|Ha Ha"
  # Words of the announced results ("Ergebnisse ansagen").
  "Richtig|de|richtig" "Falsch|de|falsch" "Fehler|de|Fehler" "Prozent|de|Prozent" "Ende|de|Ende"
  "Tempo|de|Tempo" "Sekunden|de|Sekunden" "Punkte|de|Punkte"
)

if(NOT TASTOLIN_ESPEAK OR NOT TASTOLIN_SOX)
  message(WARNING "espeak-ng or sox not found: no voice samples, reading aloud stays silent")
  return()
endif()

set(_ziel ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/sounds)
set(_roh ${CMAKE_CURRENT_BINARY_DIR}/stimmproben)
file(MAKE_DIRECTORY ${_ziel} ${_roh})
set(_dateien)
foreach(_probe IN LISTS _proben)
  string(REPLACE "|" ";" _teile "${_probe}")
  list(GET _teile 0 _name)
  list(GET _teile 1 _stimme)
  list(GET _teile 2 _text)
  add_custom_command(
    OUTPUT ${_ziel}/${_name}.wav
    COMMAND ${TASTOLIN_ESPEAK} -v ${_stimme} -s 150 -w ${_roh}/${_name}.wav "${_text}"
    COMMAND ${TASTOLIN_SOX} ${_roh}/${_name}.wav ${_ziel}/${_name}.wav
            silence 1 0.02 0.5% reverse silence 1 0.02 0.5% reverse pad 0.01 0.2
    DEPENDS ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Voice sample ${_name}"
    VERBATIM)
  list(APPEND _dateien ${_ziel}/${_name}.wav)
endforeach()
add_custom_target(tastolin_stimmproben ALL DEPENDS ${_dateien})

# The background player swallows the first few milliseconds of a file and
# the last hundred or so: hence the short lead-in and the long tail above.
include(GNUInstallDirs)
install(FILES ${_dateien} DESTINATION ${CMAKE_INSTALL_DATADIR}/tastolin/sounds)
