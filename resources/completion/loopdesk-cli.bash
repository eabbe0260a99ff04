# bash completion for loopdesk-cli                                 -*- shell-script -*-
# Commands, each command's options and their values, file names where a command takes files, and
# the ids of the snapshots for restore-snapshot. Needs nothing from the bash-completion package.

_loopdesk_cli_files()
{
    # Quoting and a slash after folders, as for any file name.
    compopt -o filenames 2>/dev/null
    local IFS=$'\n'
    COMPREPLY=($(compgen "${1:--f}" -- "$cur"))
}

_loopdesk_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local commands="attenuate backup convert copy-list devices firmware help info lists loudness ls
        multiply normalize probe pull push restore restore-snapshot rm seam snapshots sync tempo version"
    COMPREPLY=()

    # -q/--quiet may come before the command; the command is the first word that is not it.
    local at=1
    while ((at < COMP_CWORD)) && [[ ${COMP_WORDS[at]} == -q || ${COMP_WORDS[at]} == --quiet ]]; do
        ((at++))
    done
    if ((COMP_CWORD == at)); then
        COMPREPLY=($(compgen -W "$commands --help -h --version -V --quiet -q" -- "$cur"))
        return
    fi

    # The value of the option before the cursor.
    case $prev in
    --memory)
        COMPREPLY=($(compgen -W "internal external" -- "$cur"))
        return
        ;;
    --verify)
        COMPREPLY=($(compgen -W "full size-only" -- "$cur"))
        return
        ;;
    --apply)
        COMPREPLY=($(compgen -W "add-new pedal-wins library-wins" -- "$cur"))
        return
        ;;
    --port)
        COMPREPLY=($(compgen -f -- "${cur:-/dev/tty}"))
        return
        ;;
    --type)
        COMPREPLY=($(compgen -W "wav flac aiff ogg" -- "$cur"))
        return
        ;;
    --fix)
        _loopdesk_cli_files
        return
        ;;
    --out-dir)
        _loopdesk_cli_files -d
        return
        ;;
    --rate | --channels | --bits | --threads | --level | --db | --copies | --match | --ceiling | --beats | --slots | --from-slot)
        return
        ;;
    esac

    local command=${COMP_WORDS[at]} options="" takes=""
    case $command in
    attenuate) options="--db" takes=files ;;
    backup) options="--port" takes=dirs ;;
    convert) options="--rate --channels --bits --mix --loop --threads --type --out-dir" takes=files ;;
    copy-list) options="--memory --dry-run --json --verify --port" ;;
    devices | info) options="--json --port" ;;
    firmware) options="--json --yes --port" takes=firmware ;;
    help) takes=commands ;;
    lists | snapshots) options="--json" ;;
    loudness) options="--json --match --ceiling" takes=files ;;
    ls) options="--memory --json --port" ;;
    multiply) options="--copies" takes=files ;;
    normalize) options="--level" takes=files ;;
    probe) options="--json" takes=files ;;
    pull) options="--memory --port" takes=files ;;
    push) options="--memory --verify --from-slot --port" takes=files ;;
    restore) options="--memory --slots --verify --port" takes=dirs ;;
    restore-snapshot) options="--slots --memory --verify --port" takes=snapshots ;;
    rm) options="--memory --port" ;;
    seam) options="--fix --json" takes=files ;;
    sync) options="--dry-run --apply --json --verify --port" ;;
    tempo) options="--beats --json" takes=files ;;
    *) return ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options --quiet --help" -- "$cur"))
        return
    fi

    case $takes in
    files) _loopdesk_cli_files ;;
    dirs) _loopdesk_cli_files -d ;;
    commands) ((COMP_CWORD == at + 1)) && COMPREPLY=($(compgen -W "$commands" -- "$cur")) ;;
    firmware) ((COMP_CWORD == at + 1)) && COMPREPLY=($(compgen -W "check update" -- "$cur")) ;;
    snapshots)
        # The ids from the snapshot list, which needs no pedal.
        local ids
        ids=$("${COMP_WORDS[0]}" snapshots --json 2>/dev/null | sed -n 's/^ *"id": "\([^"]*\)".*/\1/p')
        COMPREPLY=($(compgen -W "$ids" -- "$cur"))
        ;;
    esac
}
complete -F _loopdesk_cli loopdesk-cli
