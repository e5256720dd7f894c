#!/usr/bin/env bash
# Discovery the Windows way, end to end. In a throwaway Wine prefix the game's installer keys are
# written with reg.exe, as the installer writes them, and the demo game's user-data folder is put in
# the prefix user's documents folder. Then vandrel-cli.exe (under Wine, reading the registry API
# and the shell's documents folder) and the Linux vandrel-cli (reading the same prefix from outside)
# are asked `environment`, `neighborhoods` and `show N001`, and their answers compared after their
# path spellings are mapped to one another (C:\... and Z:\... against the host's /...).
#
#   scripts/windows-discovery.sh WINDOWS_BUILD_DIR LINUX_BUILD_DIR
#
# Exits 0 when the two agree, non-zero with the differences when they do not. Its last line is
# "windows discovery: agree" or "windows discovery: differ".
source "$(dirname "$0")/common.sh"

if [ $# -ne 2 ]; then
  echo "usage: $0 WINDOWS_BUILD_DIR LINUX_BUILD_DIR" >&2
  exit 2
fi
windows_cli="$(cd "$1" && pwd)/tools/cli/vandrel-cli.exe"
linux_cli="$(cd "$2" && pwd)/tools/cli/vandrel-cli"
for program in "$windows_cli" "$linux_cli"; do
  if [ ! -x "$program" ] && [ ! -f "$program" ]; then
    echo "== $program is not built"
    echo "windows discovery: differ"
    exit 1
  fi
done

# Everything stays in one temporary folder: the prefix, the home folder its documents folder may
# link to, the demo game and the outputs.
vandrel_throwaway_wine
# The compiler's runtime DLLs the Windows programs link to.
export WINEPATH='Z:\usr\lib\gcc\x86_64-w64-mingw32\12-posix;Z:\usr\x86_64-w64-mingw32\lib'
unset XDG_DOCUMENTS_DIR
# A home with a documents folder, which the prefix user's documents folder then links to: the
# folder both programs keep their own files in.
mkdir -p "$HOME/Documents"

echo "== A throwaway Wine prefix ($(wine --version))"
wineboot --init >/dev/null 2>&1
wineserver -w

# The demo game: its registry files name the keys the installer writes; its user-data folder is
# the player's saved game.
"$linux_cli" demo "$work/demo" >/dev/null

# Each "name"="text" value of each [key] of a registry file the demo wrote, as reg.exe arguments:
# key, value name, text. Keys below Wow6432Node are the 32-bit view the game's installer writes to.
reg_values() {
  awk '
    /^\[/ { key = $0; sub(/^\[/, "", key); sub(/\] [0-9]+$/, "", key); gsub(/\\\\/, "\\", key); next }
    /^"/ && key != "" {
      line = $0
      if (!match(line, /^"[^"]*"="/)) next
      name = substr(line, 2, RLENGTH - 4)
      value = substr(line, RLENGTH + 1); sub(/"$/, "", value); gsub(/\\\\/, "\\", value)
      print key "\t" name "\t" value
    }' "$1"
}
add_keys() {
  local root="$1" file="$2" key name value view
  while IFS=$'\t' read -r key name value; do
    case "$key" in
      *"Shell Folders"*) continue ;;  # the prefix keeps its own documents folder
    esac
    view=/reg:64
    if [[ "$key" == *'Wow6432Node\'* ]]; then
      key="${key/Wow6432Node\\/}"
      view=/reg:32
    fi
    wine reg.exe add "$root\\$key" /v "$name" /t REG_SZ /d "$value" "$view" /f >/dev/null
  done < <(reg_values "$file")
}
echo "== The game's installer keys, written with reg.exe"
add_keys HKLM "$work/demo/system.reg"
add_keys HKCU "$work/demo/user.reg"

# The prefix user's documents folder, where the shell says it is.
documents_windows="$(wine cmd.exe /c 'echo %USERPROFILE%\Documents' | tr -d '\r')"
documents="$(winepath -u "$documents_windows" 2>/dev/null)"
mkdir -p "$documents"
cp -R "$work/demo/drive_c/users/player/Documents/." "$documents/"
echo "== The demo game's user data in $documents_windows"

# The three commands on both programs; standard error is kept with the output. The Linux program
# reads the prefix's registry files, which Wine writes when its server ends.
commands=("environment" "neighborhoods" "show N001")
for command in "${commands[@]}"; do
  # shellcheck disable=SC2086 # each command is split into its words
  (cd "$work" && wine "$windows_cli" $command 2>&1 | tr -d '\r' >"$work/windows-${command%% *}.txt") || true
done
wineserver -w
for command in "${commands[@]}"; do
  # shellcheck disable=SC2086
  (cd "$work" && "$linux_cli" $command >"$work/linux-${command%% *}.txt" 2>&1) || true
done

# Both outputs in host spellings: a path of a Windows drive becomes the host path it stands for
# (Z: is the host's root, C: the prefix's drive_c), every path is resolved through its links, and
# the lines that only the Linux program prints (how it found the prefix) are left out.
normalize() {
  python3 - "$1" "$2" "$3" "$WINEPREFIX" <<'PYTHON'
import os, re, sys
side, command, path, prefix = sys.argv[1:5]
drives = {}
for link in os.listdir(os.path.join(prefix, "dosdevices")):
    if re.fullmatch(r"[a-z]:", link):
        drives[link[0]] = os.path.realpath(os.path.join(prefix, "dosdevices", link))
# What only the Linux program's environment tells: the prefix it read and the games it found.
linux_only = ("Wine prefix:", "Launcher:", "Settings file:", "Games found:", "  ")

def host(text):
    if side == "windows":
        root = drives.get(text[0].lower())
        if root is None:
            return text
        text = os.path.join(root, text[3:].replace("\\", "/"))
    # The longest part that exists is resolved through its links.
    head, tail = text, ""
    while head not in ("", "/") and not os.path.exists(head):
        head, rest = os.path.split(head)
        tail = os.path.join(rest, tail) if tail else rest
    resolved = os.path.realpath(head) if head else head
    return os.path.join(resolved, tail) if tail else resolved

def mapped(match):
    # A path runs to the end of the line or of its JSON string; a note in brackets after it stays.
    text = match.group(0)
    note = re.search(r" \([^()]*\)$", text)
    if note:
        return host(text[: note.start()]) + note.group(0)
    return host(text)

pattern = r"[A-Za-z]:\\[^\n\"]*" if side == "windows" else r"/[^\n\"]*"
for line in open(path, encoding="utf-8", errors="replace"):
    line = line.rstrip("\n")
    if side == "linux" and command == "environment" and line.startswith(linux_only):
        continue
    print(re.sub(pattern, mapped, line))
PYTHON
}

status=0
for name in environment neighborhoods show; do
  normalize windows "$name" "$work/windows-$name.txt" >"$work/windows-$name.norm"
  normalize linux "$name" "$work/linux-$name.txt" >"$work/linux-$name.norm"
  if diff -u --label "linux $name" --label "windows $name" "$work/linux-$name.norm" "$work/windows-$name.norm"; then
    echo "== $name: the same ($(wc -l <"$work/linux-$name.norm") lines)"
  else
    status=1
  fi
done
# Agreeing on nothing found is no agreement: both must have found the game through its keys.
if [ "$status" -eq 0 ]; then
  echo "== What both found:"
  sed 's/^/   /' "$work/windows-environment.norm"
  if ! grep -q '^Display name: *The Sims 2 ' "$work/windows-environment.norm" ||
     ! grep -q '^N001 : ' "$work/windows-neighborhoods.norm"; then
    echo "== the game or its neighborhoods were not found"
    status=1
  fi
fi
if [ "$status" -eq 0 ]; then
  echo "windows discovery: agree"
else
  echo "windows discovery: differ"
fi
exit $status
