#!/usr/bin/env python3
"""A real web-mail site on 127.0.0.1 for end-to-end tests: Debian's sqwebmail behind a
lighttpd that this module configures and starts itself, courier-authdaemon (PAM, system
users), one dedicated test user with a Maildir, and the test mailbox of messages.py.

  sqwebmail_testbed.py up   [--dir D] [--user U] [--count N]   prints the state file
  sqwebmail_testbed.py down [--dir D] [--keep]

Needs root (system user, daemons). Everything lives in the state folder except what the
packages fix: the daemon sockets under /run/courier and the test user's passwd entry,
which down removes again. Only one test bed can run per machine (the CGI program talks
to a socket path compiled into it).
"""
import argparse
import http.client
import json
import os
import pwd
import re
import secrets
import shutil
import signal
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import messages  # noqa: E402

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_DIR = "/tmp/brisomel-sqwebmail"
DEFAULT_USER = "bmtest"
USER_MARK = "Brisomel sqwebmail test bed"      # GECOS: tells our user from anyone else's
LOOPBACK = "127.0.0.1"
START_TIMEOUT = 15.0                            # seconds for the site to answer
STOP_TIMEOUT = 10.0                             # seconds for a daemon to end
USER_NAME = re.compile(r"[a-z][a-z0-9_-]{0,30}")

CGI = "/usr/lib/cgi-bin/sqwebmail"
STATIC = "/usr/share/sqwebmail/"
SQWEBMAILD = "/usr/lib/courier/courier/sqwebmaild"
SQWEBMAILD_CONF = "/etc/courier/sqwebmaild"
SQWEBMAIL_SOCKET = "/run/courier/sqwebmail.sock"
PACKAGED_SQWEBMAILD_PID = "/run/courier/sqwebmaild.pid"
AUTHDAEMOND = "/usr/sbin/authdaemond"
AUTHDAEMON_PID = "/run/courier/authdaemon/pid"
COURIERLOGGER = "/usr/sbin/courierlogger"
LIGHTTPD = "/usr/sbin/lighttpd"
NEEDED = [CGI, SQWEBMAILD, AUTHDAEMOND, COURIERLOGGER, LIGHTTPD, SQWEBMAILD_CONF]


class Unavailable(Exception):
    """The test bed cannot run on this machine; the text says why."""


def log(text):
    print("testbed: " + text, file=sys.stderr, flush=True)


def run(argv, stdin=None, check=True):
    done = subprocess.run(argv, input=stdin, capture_output=True, text=True, timeout=300)
    if check and done.returncode != 0:
        raise Unavailable("%s failed (%d): %s" % (" ".join(argv), done.returncode,
                                                 (done.stderr or done.stdout).strip()[-400:]))
    return done


def pid_alive(path):
    try:
        with open(path) as f:
            pid = int(f.read().split()[0])
        os.kill(pid, 0)
        return pid
    except (OSError, ValueError, IndexError):
        return 0


# ---- packages ----------------------------------------------------------------------

def ensure_packages():
    missing = [p for p in NEEDED if not os.path.exists(p)]
    if missing:
        log("installing packages through scripts/setup (missing %s)" % ", ".join(missing))
        setup = os.path.join(SOURCE_DIR, "scripts", "setup")
        done = run(["bash", setup], check=False)
        missing = [p for p in NEEDED if not os.path.exists(p)]
        if missing:
            raise Unavailable("packages not installed (setup exit %d, still missing %s): %s" % (
                done.returncode, ", ".join(missing), done.stderr.strip()[-300:]))


def stop_packaged_services(state):
    """The packaged sqwebmaild would own the socket with the system's settings."""
    if pid_alive(PACKAGED_SQWEBMAILD_PID):
        log("stopping the packaged sqwebmail service")
        run(["/usr/sbin/webmaild", "stop"], check=False)
        state["restart_packaged_sqwebmail"] = True
    for _ in range(50):
        if not pid_alive(PACKAGED_SQWEBMAILD_PID):
            return
        time.sleep(0.1)
    raise Unavailable("the packaged sqwebmaild (%s) does not stop" % PACKAGED_SQWEBMAILD_PID)


def prepare_run_dirs():
    courier = pwd.getpwnam("courier")
    for path, mode, owner in (("/run/courier", 0o775, (0, courier.pw_gid)),
                              ("/run/courier/authdaemon", 0o750, (courier.pw_uid, courier.pw_gid))):
        if not os.path.isdir(path):
            os.makedirs(path)
            os.chmod(path, mode)
            os.chown(path, *owner)


# ---- the test user and the mailbox -------------------------------------------------

def create_user(state, home):
    user = state["user"]
    try:
        entry = pwd.getpwnam(user)
    except KeyError:
        entry = None
    if entry and entry.pw_gecos != USER_MARK:
        raise Unavailable("user %s exists and is not a test bed user; pick another --user" % user)
    if entry:
        run(["usermod", "-d", home, user])
    else:
        run(["useradd", "-M", "-d", home, "-s", "/usr/sbin/nologin", "-c", USER_MARK, user])
    state["created_user"] = True
    state["password"] = secrets.token_urlsafe(12)
    run(["chpasswd"], stdin="%s:%s\n" % (user, state["password"]))


def deliver(state, home, count):
    """Writes each message into Maildir/tmp, then renames it into new/ as a MTA would."""
    entry = pwd.getpwnam(state["user"])
    maildir = os.path.join(home, "Maildir")
    originals = os.path.join(state["dir"], "originals")
    shutil.rmtree(home, ignore_errors=True)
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
            os.chown(os.path.join(root, name), entry.pw_uid, entry.pw_gid)
    os.chown(home, entry.pw_uid, entry.pw_gid)
    os.chmod(home, 0o700)
    state["maildir"] = maildir
    state["manifest"] = os.path.join(state["dir"], "manifest.json")
    with open(state["manifest"], "w", encoding="utf-8") as f:
        json.dump({"user": state["user"], "list_page_rows": messages.LIST_PAGE,
                   "line_ends": "LF", "zone": "UTC", "messages": manifest},
                  f, ensure_ascii=False, indent=1)


# ---- daemons -----------------------------------------------------------------------

def start_authdaemon(state):
    if pid_alive(AUTHDAEMON_PID):
        log("reusing the running courier-authdaemon")
        return
    run([AUTHDAEMOND, "start"])
    state["started_authdaemon"] = True


def start_sqwebmaild(state):
    """Started as the package's own start script does, with the zone pinned to UTC and
    no dated Sent folder; the settings file itself is left as it is."""
    pid = os.path.join(state["dir"], "sqwebmaild.pid")
    script = ('set -a; . %s; TZ=UTC; SQWEBMAIL_AUTORENAMESENT=no; PIDFILE="$1"; '
              'exec %s -pid="$1" $LOGGEROPTS -start %s') % (SQWEBMAILD_CONF, COURIERLOGGER, SQWEBMAILD)
    run(["/usr/bin/env", "-i", "/bin/sh", "-c", script, "sh", pid])
    state["sqwebmaild_pid"] = pid


def free_port():
    with socket.socket() as s:
        s.bind((LOOPBACK, 0))
        return s.getsockname()[1]


def start_lighttpd(state):
    d = state["dir"]
    conf = os.path.join(d, "lighttpd.conf")
    www = os.path.join(d, "www")
    os.makedirs(www, exist_ok=True)
    logs = [os.path.join(d, n) for n in ("lighttpd-error.log", "lighttpd-access.log")]
    for path in logs:
        open(path, "a").close()
        shutil.chown(path, "www-data", "www-data")
    with open(conf, "w") as f:
        f.write(f'''# Written by the test bed; serves sqwebmail on loopback only.
server.modules = ("mod_alias", "mod_cgi", "mod_accesslog")
server.bind = "{LOOPBACK}"
server.port = {state["port"]}
server.use-ipv6 = "disable"
server.document-root = "{www}"
server.errorlog = "{logs[0]}"
accesslog.filename = "{logs[1]}"
server.pid-file = "{d}/lighttpd.pid"
server.username = "www-data"
server.groupname = "www-data"
mimetype.assign = (".png" => "image/png", ".gif" => "image/gif", ".css" => "text/css",
                   ".js" => "text/javascript")
alias.url = ("/sqwebmail/" => "{STATIC}", "/cgi-bin/sqwebmail" => "{CGI}")
$HTTP["url"] =~ "^/cgi-bin/sqwebmail" {{ cgi.assign = ("" => "") }}
''')
    run([LIGHTTPD, "-tt", "-f", conf])
    run([LIGHTTPD, "-f", conf])
    state["lighttpd_pid"] = os.path.join(d, "lighttpd.pid")


def wait_for_site(state):
    deadline = time.monotonic() + START_TIMEOUT
    last = "no answer"
    while time.monotonic() < deadline:
        try:
            conn = http.client.HTTPConnection(LOOPBACK, state["port"], timeout=5)
            conn.request("GET", "/cgi-bin/sqwebmail")
            answer = conn.getresponse()
            answer.read()
            conn.close()
            if answer.status == 303:
                return
            last = "status %d" % answer.status
        except OSError as e:
            last = str(e)
        time.sleep(0.2)
    raise Unavailable("the site does not answer on %s:%d (%s)" % (LOOPBACK, state["port"], last))


# ---- up and down -------------------------------------------------------------------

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


def up(directory=DEFAULT_DIR, user=DEFAULT_USER, count=messages.DEFAULT_COUNT):
    """Brings the test bed up; returns its state (base_url, user, password, manifest...).
    Raises Unavailable when this machine cannot run it; what was started is stopped."""
    if os.geteuid() != 0:
        raise Unavailable("needs root (creates a system user and starts the courier daemons)")
    if not USER_NAME.fullmatch(user):
        raise Unavailable("bad user name %r (lower-case letters, digits, - and _)" % user)
    directory = os.path.abspath(directory)
    if load_state(directory):
        down(directory)
    if os.path.isdir(directory) and os.listdir(directory):
        raise Unavailable("%s is not empty and holds no test bed; pick another --dir" % directory)
    ensure_packages()
    os.makedirs(directory, exist_ok=True)
    os.chmod(directory, 0o755)                  # the user's home below must be reachable
    state = {"dir": directory, "user": user, "port": free_port()}
    state["base_url"] = "http://%s:%d/cgi-bin/sqwebmail" % (LOOPBACK, state["port"])
    home = os.path.join(state["dir"], "home", user)
    os.makedirs(os.path.dirname(home), exist_ok=True)
    try:
        stop_packaged_services(state)
        if socket_answers():
            raise Unavailable("another test bed is running (%s answers); bring it down first"
                              % SQWEBMAIL_SOCKET)
        prepare_run_dirs()
        create_user(state, home)
        save_state(state)
        deliver(state, home, count)
        start_authdaemon(state)
        save_state(state)
        start_sqwebmaild(state)
        save_state(state)
        start_lighttpd(state)
        save_state(state)
        wait_for_site(state)
    except Exception:
        save_state(state)
        down(state["dir"])
        raise
    log("up: %s (user %s, %d messages)" % (state["base_url"], user, count))
    return state


def socket_answers():
    """Some sqwebmaild, ours or the system's, already serves the one socket."""
    try:
        with socket.socket(socket.AF_UNIX) as s:
            s.settimeout(1)
            s.connect(SQWEBMAIL_SOCKET)
            return True
    except OSError:
        return False


def wait_gone(pid_file):
    """A daemon told to stop may take a moment; the next up must not find it half alive."""
    deadline = time.monotonic() + STOP_TIMEOUT
    while pid_alive(pid_file):
        if time.monotonic() > deadline:
            log("%s still runs after %.0f s" % (pid_file, STOP_TIMEOUT))
            return False
        time.sleep(0.1)
    return True


def stop_pid_file(path, sig=signal.SIGTERM):
    pid = pid_alive(path)
    if pid:
        os.kill(pid, sig)
        wait_gone(path)


def down(directory=DEFAULT_DIR, keep=False):
    """Stops what up started, removes the test user and, unless keep, the state folder."""
    state = load_state(directory)
    if not state:
        log("down: no test bed state in %s" % directory)
        return
    if state.get("lighttpd_pid"):
        stop_pid_file(state["lighttpd_pid"])
    if state.get("sqwebmaild_pid"):
        run([COURIERLOGGER, "-pid=" + state["sqwebmaild_pid"], "-stop"], check=False)
        wait_gone(state["sqwebmaild_pid"])
    if state.get("started_authdaemon"):
        run([AUTHDAEMOND, "stop"], check=False)
        wait_gone(AUTHDAEMON_PID)
    if state.get("created_user"):
        try:
            if pwd.getpwnam(state["user"]).pw_gecos == USER_MARK:
                run(["userdel", state["user"]], check=False)
        except KeyError:
            pass
    if state.get("restart_packaged_sqwebmail"):
        run(["/usr/sbin/webmaild", "start"], check=False)
    if keep:
        os.remove(state_path(directory))
    else:
        shutil.rmtree(directory, ignore_errors=True)
    log("down: stopped the test bed in %s" % directory)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("action", choices=("up", "down"))
    parser.add_argument("--dir", default=DEFAULT_DIR, help="state folder (default %(default)s)")
    parser.add_argument("--user", default=DEFAULT_USER)
    parser.add_argument("--count", type=int, default=messages.DEFAULT_COUNT)
    parser.add_argument("--keep", action="store_true", help="down: keep the state folder")
    args = parser.parse_args(argv)
    if not 1 <= args.count <= 1000:
        parser.error("--count must be 1 to 1000")
    if args.action == "down":
        down(args.dir, args.keep)
        return 0
    try:
        state = up(args.dir, args.user, args.count)
    except Unavailable as e:
        log("unavailable: %s" % e)
        return 2
    print(state_path(state["dir"]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
