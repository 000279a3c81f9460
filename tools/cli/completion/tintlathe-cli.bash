# Bash completion for tintlathe-cli: commands, options, the built-in style
# names of export, and ".style"/".fsf" files where a style is expected.

_tintlathe_cli()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --format)
            COMPREPLY=($(compgen -W 'text indexed binary' -- "$cur"))
            return ;;
        --adjust | --replace | --font | --tolerance | --shift | --match)
            return ;;
    esac
    $split && return

    # The command and how many arguments it has before the one completed.
    local command= position=0 i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --format | --adjust | --replace | --font | --tolerance | --shift | --match) ((i++)) ;;
            -*) ;;
            *)
                if [[ -z $command ]]; then
                    command=${words[i]}
                else
                    ((position++))
                fi ;;
        esac
    done

    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W 'convert catalogue export images image-import recolour palette --help --version' -- "$cur"))
        return
    fi

    if [[ $cur == -* ]]; then
        local options=
        case $command in
            convert | export | image-import) options='--format=' ;;
            catalogue | palette) options='--json' ;;
            recolour) options='--adjust= --replace= --tolerance= --shift= --match= --all-bitmaps --no-color-properties --font=' ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi

    case $command:$position in
        export:0)
            COMPREPLY=($(compgen -W 'win7style win8style win10style osxstyle lionstyle iosstyle androidstyle' -- "$cur")) ;;
        images:1)
            _filedir -d ;;
        image-import:1)
            # An entry as catalogue prints it: nothing to offer without reading the style.
            ;;
        image-import:2)
            _filedir ;;
        convert:[01] | catalogue:0 | palette:0 | export:1 | images:0 | image-import:[03] | recolour:[01])
            _filedir '@(style|fsf)' ;;
    esac
} &&
    complete -F _tintlathe_cli tintlathe-cli
