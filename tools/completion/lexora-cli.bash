# bash completion of lexora-cli: its verbs, each verb's options, database files and folders.
_lexora_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local verbs="dump export-html import new render resave search text"
    if [ "$COMP_CWORD" -eq 1 ]; then
        COMPREPLY=($(compgen -W "$verbs --help --version" -- "$cur"))
        return
    fi
    case $prev in
        --encrypt) COMPREPLY=($(compgen -W "strong compatible none" -- "$cur")); return ;;
        --autoformat) COMPREPLY=($(compgen -W "on off" -- "$cur")); return ;;
        --places) COMPREPLY=($(compgen -W "keys names codes texts keys,names,codes,texts" -- "$cur")); return ;;
        --parts) COMPREPLY=($(compgen -W "html,css,new,existing,files" -- "$cur")); return ;;
        --from) COMPREPLY=($(compgen -W "lxd markdown cherrytree" -- "$cur")); return ;;
        --files-dir) COMPREPLY=($(compgen -d -- "$cur")); return ;;
        --password-file|--output) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    esac
    local options
    case ${COMP_WORDS[1]} in
        dump) options="--sort --password-file" ;;
        export-html) options="--title --font --size --password-file" ;;
        import) options="--parts --from --output --password-file" ;;
        render|text) options="--files-dir --password-file" ;;
        resave) options="--encrypt --password-file" ;;
        search) options="--any --whole-words --exact-case --places --scope --no-recursive --created
                         --modified --creator --modifier --html-template --css-template --autoformat
                         --highlight --password-file --files-dir" ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    else
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -X '!*.lxd' -- "$cur") $(compgen -d -- "$cur"))
    fi
}
complete -F _lexora_cli lexora-cli
