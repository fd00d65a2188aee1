"""What every test bed needs: running commands, pid files, free loopback ports, the
state file, and daemons started in a private mount namespace."""
import http.client
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import time

LOOPBACK = "127.0.0.1"
STOP_TIMEOUT = 10.0                             # seconds for a daemon to end
SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Unavailable(Exception):
    """The test bed cannot run on this machine; the text says why."""


def log(text):
    print("testbed: " + text, file=sys.stderr, flush=True)


def run(argv, stdin=None, check=True, env=None, timeout=300):
    done = subprocess.run(argv, input=stdin, capture_output=True, text=True, timeout=timeout,
                          env=env)
    if check and done.returncode != 0:
        raise Unavailable("%s failed (%d): %s" % (" ".join(argv), done.returncode,
                                                 (done.stderr or done.stdout).strip()[-400:]))
    return done


def start_daemons(argv, log_path):
    """Runs a command that starts daemons: they inherit no pipe of ours (a daemon holding
    one would keep the caller waiting), their start-up messages go to log_path."""
    with open(log_path, "ab") as err:
        done = subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=err, stderr=err,
                              timeout=300)
    if done.returncode != 0:
        with open(log_path, "rb") as f:
            tail = f.read()[-400:].decode("utf-8", "replace").strip()
        raise Unavailable("%s failed (%d): %s" % (os.path.basename(argv[0]), done.returncode,
                                                 tail))


def pid_alive(path):
    try:
        with open(path) as f:
            pid = int(f.read().split()[0])
        os.kill(pid, 0)
        return pid
    except (OSError, ValueError, IndexError):
        return 0


def wait_gone(pid_file, pid=0):
    """A daemon told to stop may take a moment; the next up must not find it half alive."""
    deadline = time.monotonic() + STOP_TIMEOUT
    while (pid and process_alive(pid)) or (not pid and pid_alive(pid_file)):
        if time.monotonic() > deadline:
            log("%s still runs after %.0f s" % (pid_file, STOP_TIMEOUT))
            return False
        time.sleep(0.1)
    return True


def process_alive(pid):
    try:
        os.kill(pid, 0)
        return True
    except OSError:
        return False


def stop_pid_file(path, sig=signal.SIGTERM):
    """Stops the process named by a pid file of our own (never one found elsewhere)."""
    pid = pid_alive(path)
    if pid:
        os.kill(pid, sig)
        wait_gone(path, pid)


def free_port():
    with socket.socket() as s:
        s.bind((LOOPBACK, 0))
        return s.getsockname()[1]


def ensure_packages(needed):
    """Installs what is missing through scripts/setup; Unavailable when still missing."""
    missing = [p for p in needed if not os.path.exists(p)]
    if not missing:
        return
    log("installing packages through scripts/setup (missing %s)" % ", ".join(missing))
    done = run(["bash", os.path.join(SOURCE_DIR, "scripts", "setup")], check=False, timeout=900)
    missing = [p for p in needed if not os.path.exists(p)]
    if missing:
        raise Unavailable("packages not installed (setup exit %d, still missing %s): %s" % (
            done.returncode, ", ".join(missing), done.stderr.strip()[-300:]))


def state_path(directory):
    return os.path.join(directory, "state.json")


def save_state(state):
    path = state_path(state["dir"])
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)  # holds the password
    with os.fdopen(fd, "w") as f:
        json.dump(state, f, indent=1)


def load_state(directory):
    try:
        with open(state_path(directory)) as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def deliver_maildir(state, home, count, rows, owner):
    """The test mailbox into home/Maildir: each message written into tmp/ and renamed
    into new/ as an MTA would, its file time set to its date; copies in originals/ and
    the manifest (rows: list rows per page) in the state folder; owner (uid, gid) gets
    the home."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import messages
    maildir = os.path.join(home, "Maildir")
    originals = os.path.join(state["dir"], "originals")
    for sub in ("new", "cur", "tmp"):
        os.makedirs(os.path.join(maildir, sub))
    os.makedirs(originals, exist_ok=True)
    manifest = []
    host = socket.gethostname().replace("/", "_").replace(":", "_") or "testbed"
    for index, mail in enumerate(messages.mailbox(count)):
        data, item = messages.render(mail, index, host)
        temp = os.path.join(maildir, "tmp", item["file"])
        with open(temp, "wb") as f:
            f.write(data)
        os.utime(temp, (item["unix_time"], item["unix_time"]))
        os.rename(temp, os.path.join(maildir, "new", item["file"]))
        item["original"] = os.path.join(originals, "%03d.eml" % index)
        with open(item["original"], "wb") as f:
            f.write(data)
        manifest.append(item)
    for root, dirs, files in os.walk(home):
        for name in dirs + files:
            os.chown(os.path.join(root, name), *owner)
    os.chown(home, *owner)
    os.chmod(home, 0o700)
    state["maildir"] = maildir
    state["manifest"] = os.path.join(state["dir"], "manifest.json")
    with open(state["manifest"], "w", encoding="utf-8") as f:
        json.dump({"user": state["user"], "list_page_rows": rows, "line_ends": "LF",
                   "zone": "UTC", "messages": manifest}, f, ensure_ascii=False, indent=1)


def wait_for_site(port, path, ready, timeout):
    """Until GET path on the loopback port gives an answer ready(status, body) accepts."""
    deadline = time.monotonic() + timeout
    last = "no answer"
    while time.monotonic() < deadline:
        try:
            conn = http.client.HTTPConnection(LOOPBACK, port, timeout=10)
            conn.request("GET", path)
            answer = conn.getresponse()
            body = answer.read()
            conn.close()
            if ready(answer.status, body):
                return
            last = "status %d" % answer.status
        except OSError as e:
            last = str(e)
        time.sleep(0.2)
    raise Unavailable("the site does not answer on %s:%d (%s)" % (LOOPBACK, port, last))


def up_from_command_line(bring_up):
    """`up` of a test bed's command line: prints the state file, or why it cannot run
    (exit code 2)."""
    try:
        state = bring_up()
    except Unavailable as e:
        log("unavailable: %s" % e)
        return 2
    print(state_path(state["dir"]))
    return 0


def remove_state(directory, keep):
    """The end of down: the state file, or (unless keep) the whole state folder."""
    if keep:
        os.remove(state_path(directory))
    else:
        shutil.rmtree(directory, ignore_errors=True)
    log("down: stopped the test bed in %s" % directory)


def in_private_mounts(binds, commands, log_path):
    """Runs commands (argument vectors) in a new private mount namespace after the bind
    mounts (source, target); daemons they start keep that view, the machine's stays as
    it is. The namespace ends with the last of its processes."""
    script = ["set -e", "mount --make-rprivate /"]
    args = []
    for source, target in binds:
        args += [source, target]
        script.append('mount --bind "$%d" "$%d"' % (len(args) - 1, len(args)))
    for argv in commands:
        words = []
        for word in argv:
            args.append(word)
            words.append('"$%d"' % len(args))
        script.append(" ".join(words))
    # Positional parameters past $9 need braces.
    text = "\n".join(script)
    for n in range(len(args), 9, -1):
        text = text.replace('"$%d"' % n, '"${%d}"' % n)
    start_daemons(["unshare", "--mount", "--propagation", "private", "/bin/sh", "-c", text, "sh"]
                  + args, log_path)
