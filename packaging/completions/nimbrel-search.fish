# fish completion for nimbrel-search
complete -c nimbrel-search -f
complete -c nimbrel-search -l seconds -x -d 'Seconds to wait for answers after each search'
complete -c nimbrel-search -l cycles -x -d 'Number of searches'
complete -c nimbrel-search -l refresh -d 'Empty the list before each search and count its devices'
complete -c nimbrel-search -l json -d 'Print a JSON array instead of columns'
complete -c nimbrel-search -l watch -d 'Print each change as it happens until interrupted'
complete -c nimbrel-search -l log -r -F -d 'Write the discovery log to a file'
complete -c nimbrel-search -l help -d 'Show the options'
complete -c nimbrel-search -l version -d 'Show the version'
