# bash completion for tastolin-cw
_tastolin_cw_lektionen() {
    # Lesson names as the program finds them: per trainer the first lesson
    # folder of TASTOLIN_ORDNER, the program's folder, the user's data
    # folder, the installed data. Globs and parameter expansion only: no
    # process per lesson.
    local programm ordner art unter datei
    local -a orte namen dateien
    programm=$(type -P tastolin-cw 2>/dev/null)
    programm=${programm%/*}
    orte=("${TASTOLIN_ORDNER:-}" "$programm" "${XDG_DATA_HOME:-$HOME/.local/share}/tastolin" "$programm/../share/tastolin")
    namen=(koch:L{01..40})
    for art in a b; do
        [[ $art == a ]] && unter=Morsetexte_AltKochA || unter=Morsetexte_AltKochB
        for ordner in "${orte[@]}"; do
            [[ -n $ordner && -d $ordner/$unter ]] || continue
            dateien=()
            for datei in "$ordner/$unter"/*.txt; do
                [[ -f $datei ]] && dateien+=("$datei")
            done
            dateien=("${dateien[@]##*/}")
            namen+=("${dateien[@]/#/$art:}")
            break
        done
    done
    local name
    for name in "${namen[@]}"; do
        name=${name%.txt}
        [[ $name == "$1"* ]] && printf '%s\n' "$name"
    done
}

_tastolin_cw() {
    local cur prev words cword
    # "koch:L1" stays one word although ':' breaks words in bash.
    _init_completion -n : || return
    case $prev in
        --window)
            COMPREPLY=($(compgen -W 'main koch single a b' -- "$cur"))
            return ;;
        --rate)
            COMPREPLY=($(compgen -W '8000 11025 22050 44100' -- "$cur"))
            return ;;
        --lesson)
            local name
            COMPREPLY=()
            while IFS= read -r name; do
                COMPREPLY+=("$name")
            done < <(_tastolin_cw_lektionen "$cur")
            __ltrim_colon_completions "$cur"
            # Names with blanks stay one word (umlauts stay as they are).
            local i
            for i in "${!COMPREPLY[@]}"; do
                COMPREPLY[i]=${COMPREPLY[i]// /\\ }
            done
            return ;;
        -i)
            _filedir
            return ;;
        -o)
            _filedir '@(wav|flac|ogg|opus|mp3)'
            return ;;
        --tastlog)
            _filedir
            return ;;
        --soll)
            # The text to send: the user's own words, nothing to offer.
            return ;;
        --qsb)
            COMPREPLY=($(compgen -W 'aus langsam schnell' -- "$cur"))
            return ;;
        --filter)
            COMPREPLY=($(compgen -W '250 500 1000 2400 aus' -- "$cur"))
            return ;;
        --qrm)
            COMPREPLY=($(compgen -W '0 1 2 3' -- "$cur"))
            return ;;
        --band)
            # Preset names with blanks stay one word.
            local name
            COMPREPLY=()
            for name in 'Ruhiges Band' 'Abends auf 40 m' 'Contest' 'DX mit QSB'; do
                [[ $name == "$cur"* ]] && COMPREPLY+=("${name// /\\ }")
            done
            return ;;
        --speed|--tone|--spacing|--pool|--groups|--seed|--count|--snr|--qrn|--chirp|--hand)
            return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--window --speed --tone --rate --spacing --extra-space -i -o
            --lesson --pool --groups --seed --count --snr --qsb --qrn --qrm --chirp --hand
            --filter --band --tastlog --soll --json --help' -- "$cur"))
    fi
} && complete -F _tastolin_cw tastolin-cw
