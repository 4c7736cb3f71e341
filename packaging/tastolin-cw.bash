# bash completion for tastolin-cw
_tastolin_cw() {
    local cur prev
    _init_completion || return
    case $prev in
        --window)
            COMPREPLY=($(compgen -W 'main koch single a b' -- "$cur"))
            return ;;
        --rate)
            COMPREPLY=($(compgen -W '8000 11025 22050 44100' -- "$cur"))
            return ;;
        --lesson)
            local l ordner namen=""
            for l in $(seq -f 'L%02g' 1 40); do namen+=" koch:$l"; done
            for ordner in "${TASTOLIN_ORDNER:-}" "$HOME/.local/share/tastolin" /usr/share/tastolin; do
                [[ -n $ordner ]] || continue
                for l in "$ordner"/Morsetexte_AltKochA/*.txt; do [[ -e $l ]] && namen+=" a:$(basename "$l" .txt)"; done
                for l in "$ordner"/Morsetexte_AltKochB/*.txt; do [[ -e $l ]] && namen+=" b:$(basename "$l" .txt)"; done
            done
            COMPREPLY=($(compgen -W "$namen" -- "$cur"))
            __ltrim_colon_completions "$cur"
            return ;;
        -i)
            _filedir
            return ;;
        -o)
            _filedir '@(wav|flac|ogg|opus|mp3)'
            return ;;
        --speed|--tone|--spacing|--pool|--groups|--seed|--count)
            return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--window --speed --tone --rate --spacing --extra-space -i -o
            --lesson --pool --groups --seed --count --help' -- "$cur"))
    fi
} && complete -F _tastolin_cw tastolin-cw
