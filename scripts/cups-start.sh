#!/usr/bin/env bash
# Starts a private CUPS scheduler for the print tests, with one queue that writes each job's PDF to a file.
# Usage: cups-start.sh DIR [--no-default]
#   DIR gets the configuration, the spool, the logs, the socket DIR/cups.sock, the pid file DIR/cupsd.pid and
#   the printed output DIR/output/out.pdf. With --no-default the queue exists but no default printer is set.
#   A second queue, kondiciogram-refusing, refuses every job (its output would be DIR/output/refused.pdf).
set -euo pipefail

dir=${1:?usage: cups-start.sh DIR [--no-default]}
make_default=yes
[ "${2:-}" = --no-default ] && make_default=no
queue=kondiciogram-test

cupsd_bin=$(command -v cupsd || echo /usr/sbin/cupsd)
lpadmin_bin=$(command -v lpadmin || echo /usr/sbin/lpadmin)
cupsreject_bin=$(command -v cupsreject || echo /usr/sbin/cupsreject)
for tool in "$cupsd_bin" "$lpadmin_bin" "$cupsreject_bin"; do
  [ -x "$tool" ] || { echo "cups-start: $tool not found (install cups and cups-client)" >&2; exit 1; }
done
[ "$(id -u)" -eq 0 ] || { echo "cups-start: must run as root (the scheduler checks its file ownership)" >&2; exit 1; }

# A scheduler left over from an interrupted run would hold the socket.
if [ -f "$dir/cupsd.pid" ]; then "$(dirname "$0")/cups-stop.sh" "$dir" || true; fi
rm -rf "$dir"
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
socket=$dir/cups.sock
# sun_path holds 108 bytes.
[ ${#socket} -lt 100 ] || { echo "cups-start: socket path too long: $socket" >&2; exit 1; }

mkdir -p "$dir/ppd" "$dir/spool" "$dir/cache" "$dir/state" "$dir/log" "$dir/tmp" "$dir/output"
chmod 0755 "$dir" "$dir/ppd" "$dir/cache" "$dir/state" "$dir/log"
chown root:lp "$dir/tmp" "$dir/spool"
chmod 1770 "$dir/tmp"
chmod 0710 "$dir/spool"
# The job's output is written by the scheduler's children, which run as lp.
chown lp:lp "$dir/output"
chmod 0755 "$dir/output"

cat > "$dir/cupsd.conf" <<CONF
Listen $socket
LogLevel warn
MaxLogSize 0
WebInterface No
Browsing No
BrowseLocalProtocols none
DefaultShared No
DefaultPolicy open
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

cat > "$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
FileDevice Yes
SystemGroup root
User lp
Group lp
CONF
chmod 0644 "$dir/cupsd.conf" "$dir/cups-files.conf"

# No filter at all: the queue stores exactly the PDF the program sends.
cat > "$dir/passthrough.ppd" <<'PPD'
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

"$cupsd_bin" -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 &
echo $! > "$dir/cupsd.pid"

export CUPS_SERVER=$socket
ready=no
for _ in $(seq 1 100); do
  if lpstat -r 2>/dev/null | grep -q 'is running'; then ready=yes; break; fi
  kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null || break
  sleep 0.1
done
if [ $ready != yes ]; then
  echo "cups-start: the scheduler did not come up; its logs:" >&2
  cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
  exit 1
fi

"$lpadmin_bin" -p "$queue" -E -v "file:$dir/output/out.pdf" -P "$dir/passthrough.ppd"
"$lpadmin_bin" -p kondiciogram-refusing -E -v "file:$dir/output/refused.pdf" -P "$dir/passthrough.ppd"
"$cupsreject_bin" kondiciogram-refusing
if [ $make_default = yes ]; then "$lpadmin_bin" -d "$queue"; fi
echo "cups-start: scheduler $(cat "$dir/cupsd.pid") on $socket, queue $queue (default: $make_default)"
