# Sourced by scripts that start their private X server by this file's name; the one way to start it is desktop.sh.
. "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"
