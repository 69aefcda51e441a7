#!/usr/bin/env bash
# Runs a command beside ssh hosts made for it: run as root inside a network,
# mount and PID namespace of its own (unshare -n -m -p), where only loopback
# exists, so nothing can reach any other machine, and every sshd dies with
# this script at the latest.
#
# Usage: ssh_hosts.sh <work dir> <host count> <command...>
#
# Host n (1 up) is an sshd on 127.0.0.<n+1>, port 22, in a mount and PID
# namespace of its own: its login directory is <work dir>/host<n> (root's
# home in the host's own /etc/passwd), its /run a fresh tmpfs with the
# privilege separation directory sshd wants. All hosts share one host key and
# accept one user key, both made here; this side's login directory is
# <work dir>/local, whose ssh configuration knows the host key and offers the
# user key. <work dir>/host<n>.pid holds the process whose end takes the host
# down with every session on it (kill -KILL it to end the host). The
# environment variable MOUNT_ON_HOST=<n>:<source>:<target> mounts the
# directory <source> over <target> on host n. The work directory may hold
# the hosts of an earlier run: keys are made anew, login directories kept.
# The command runs in <work dir>; the exit status is the command's.
set -euo pipefail
work=$(realpath "$1")
hosts=$2
shift 2
cd "$work"
PATH=$PATH:/usr/sbin:/sbin
# The hosts end with this script only as the first process of its PID namespace.
[ $$ -eq 1 ] || { echo "$0: run me with unshare --pid --fork" >&2; exit 1; }

ip link set lo up

user=$(id -un)
# A copy of /etc/passwd with root's login directory changed, mounted over
# /etc/passwd: ssh and sshd take login directories from there.
with_login_dir() {  # <dir>: writes the copy's path
  local copy=$1.passwd
  awk -F: -v OFS=: -v user="$user" -v dir="$1" '$1 == user { $6 = dir } { print }' /etc/passwd >"$copy"
  echo "$copy"
}

rm -f "$work"/host_key* "$work"/user_key*
ssh-keygen -q -t ed25519 -N '' -C test-host -f "$work/host_key"
ssh-keygen -q -t ed25519 -N '' -C test-user -f "$work/user_key"
addresses=()
for ((n = 1; n <= hosts; n++)); do addresses+=("127.0.0.$((n + 1))"); done

mkdir -p -m 0700 "$work/local" "$work/local/.ssh"
(IFS=,; echo "${addresses[*]} $(cat "$work/host_key.pub")") >"$work/known_hosts"
cat >"$work/local/.ssh/config" <<EOF
Host 127.0.0.*
  User $user
  IdentityFile $work/user_key
  IdentitiesOnly yes
  UserKnownHostsFile $work/known_hosts
  GlobalKnownHostsFile /dev/null
  StrictHostKeyChecking yes
  BatchMode yes
EOF
mount --bind "$(with_login_dir "$work/local")" /etc/passwd
export HOME=$work/local

for ((n = 1; n <= hosts; n++)); do
  login=$work/host$n
  mkdir -p -m 0700 "$login"
  cat >"$login.sshd_config" <<EOF
ListenAddress ${addresses[n - 1]}:22
HostKey $work/host_key
AuthorizedKeysFile $work/user_key.pub
StrictModes no
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
PidFile none
LogLevel ERROR
EOF
  source= target=
  if [[ "${MOUNT_ON_HOST:-}" == "$n:"* ]]; then
    IFS=: read -r _ source target <<<"$MOUNT_ON_HOST"
  fi
  # --kill-child: sshd, the PID namespace's first process, gets SIGKILL when
  # unshare ends, and every session of the host ends with it. Started from a
  # subshell, so that no job report follows a kill.
  (unshare --mount --pid --fork --kill-child --mount-proc --propagation private -- sh -c '
    mount --bind "$1" /etc/passwd &&
    mount -t tmpfs -o mode=0755 run /run && mkdir -m 0755 /run/sshd &&
    { [ -z "$3" ] || mount --bind "$3" "$4"; } &&
    exec /usr/sbin/sshd -D -e -f "$2"' host "$(with_login_dir "$login")" "$login.sshd_config" "$source" "$target" \
    2>>"$login.log" &
    echo $! >"$login.pid")
done

# Each host is up once it answers.
for address in "${addresses[@]}"; do
  for ((try = 0; ; try++)); do
    ssh "$address" true 2>/dev/null && break
    if ((try == 100)); then
      echo "ssh host $address does not answer:" >&2
      cat "$work"/host*.log >&2
      exit 1
    fi
    sleep 0.05
  done
done

"$@"
