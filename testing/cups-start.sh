#!/usr/bin/env bash
# Starts a private CUPS scheduler whose configuration, spool, logs, output and socket live in DIR,
# with two queues of its own (see cups-queues.sh).
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: cups-start.sh DIR [--no-default]
# The scheduler never runs with root's powers: an ordinary user runs it as themselves; root runs it in a
# new user namespace, where it has no power over any file and works on DIR only as the owner of DIR.
# Writes DIR/cupsd.pid and DIR/server (the socket path for CUPS_SERVER). The socket lives in DIR, or,
# where that path would not fit into a socket address, in a short private folder named in DIR/socket-dir.
# Exits 77 (skip) with the reason when no scheduler can run on this machine, 1 on any other failure.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
dir=${1:?usage: cups-start.sh DIR [--no-default]}
queue_args=()
[ "${2:-}" = --no-default ] && queue_args=(--no-default)

skip() { echo "SKIPPED: cups-start: $*" >&2; exit 77; }
fail() { echo "cups-start: $*" >&2; exit 1; }

cupsd_bin=$(command -v cupsd || echo /usr/sbin/cupsd)
[ -x "$cupsd_bin" ] || skip "no CUPS scheduler (cupsd) on this machine: install cups"
command -v lpstat >/dev/null || skip "no lpstat on this machine: install cups-client"

# A scheduler left over from an interrupted run would hold the socket.
if [ -f "$dir/cupsd.pid" ]; then "$here/cups-stop.sh" "$dir" || true; fi
rm -rf "$dir"
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

socket=$dir/cups.sock
# A socket address holds 108 bytes.
if [ ${#socket} -ge 100 ]; then
  short=$(mktemp -d "${TMPDIR:-/tmp}/kondiciogram-cups.XXXXXX")
  echo "$short" >"$dir/socket-dir"
  socket=$short/cups.sock
fi
echo "$socket" >"$dir/server"

if [ "$(id -u)" -eq 0 ]; then
  # cupsd never runs its children as root. An unmapped user namespace leaves the scheduler without root's
  # power over files, so it works on the build folder as its owner, wherever that folder is.
  user_namespaces \
    || skip "root needs a user namespace to run the scheduler without root's powers, and unshare --user failed"
  launcher=(unshare --user)
  run_user=nobody
  run_group=$(id -gn nobody)
else
  launcher=()
  run_user=$(id -un)
  run_group=$(id -gn)
fi

mkdir -p "$dir/ppd" "$dir/spool" "$dir/cache" "$dir/state" "$dir/log" "$dir/tmp" "$dir/output"
chmod 0700 "$dir/spool" "$dir/tmp"

cat >"$dir/cupsd.conf" <<CONF
Listen $socket
LogLevel warn
MaxLogSize 0
WebInterface No
Browsing No
BrowseLocalProtocols none
DefaultShared No
DefaultPolicy open
# Long runs print hundreds of pages; finished jobs are not kept.
MaxJobs 0
PreserveJobHistory No
PreserveJobFiles No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy open>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF

cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
FileDevice Yes
SystemGroup $run_group
User $run_user
Group $run_group
CONF
chmod 0644 "$dir/cupsd.conf" "$dir/cups-files.conf"

# No filter at all: the queue stores exactly the PDF the program sends.
cat >"$dir/passthrough.ppd" <<'PPD'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PASSPDF.PPD"
*Manufacturer: "Test"
*Product: "(PDF file)"
*ModelName: "PDF file"
*ShortNickName: "PDF file"
*NickName: "PDF file"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "18 36 577 806"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*OpenUI *Resolution/Resolution: PickOne
*DefaultResolution: 300dpi
*Resolution 300dpi/300 DPI: ""
*CloseUI: *Resolution
PPD

"${launcher[@]}" "$cupsd_bin" -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 &
echo $! >"$dir/cupsd.pid"

export CUPS_SERVER=$socket
_settled() { lpstat -r 2>/dev/null | grep -q 'is running' || ! alive "$(cat "$dir/cupsd.pid")"; }
# As long as a loaded two-core machine may take to start it.
poll 30 _settled || true
if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
  cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
  fail "the scheduler did not come up; its logs are above"
fi

"$here/cups-queues.sh" "$dir" "${queue_args[@]}"
echo "cups-start: scheduler $(cat "$dir/cupsd.pid") as $run_user on $socket"
