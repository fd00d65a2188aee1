#!/usr/bin/env python3
"""A real web-mail site on 127.0.0.1 for end-to-end tests: Debian's sqwebmail behind a
lighttpd that this module configures and starts itself, courier-authdaemon (PAM, system
users), one dedicated test user with a Maildir, and the test mailbox of messages.py.

  sqwebmail_testbed.py up   [--dir D] [--user U] [--count N]   prints the state file
  sqwebmail_testbed.py down [--dir D] [--keep]

Needs root (system user, daemons). Everything lives in the state folder except the test
user's passwd entry, which down removes again. The daemons run in a private mount
namespace in which the state folder's run-courier is bind mounted over /run/courier,
where the CGI program finds its sockets (a path compiled into it): the machine's own
courier services are never stopped, used or looked at. One test bed per machine still
(the test user).
"""
import argparse
import os
import pwd
import re
import secrets
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import messages  # noqa: E402
from testbed_common import (LOOPBACK, Unavailable, deliver_maildir, free_port,  # noqa: E402
                            in_private_mounts, load_state, log, pid_alive, process_alive,
                            remove_state, run, save_state, state_path, stop_pid_file,
                            up_from_command_line, wait_gone)
import testbed_common  # noqa: E402

DEFAULT_DIR = "/tmp/brisomel-sqwebmail"
DEFAULT_USER = "bmtest"
USER_MARK = "Brisomel sqwebmail test bed"      # GECOS: tells our user from anyone else's
START_TIMEOUT = 15.0                            # seconds for the site to answer
USER_NAME = re.compile(r"[a-z][a-z0-9_-]{0,30}")

CGI = "/usr/lib/cgi-bin/sqwebmail"
STATIC = "/usr/share/sqwebmail/"
SQWEBMAILD = "/usr/lib/courier/courier/sqwebmaild"
SQWEBMAILD_CONF = "/etc/courier/sqwebmaild"
COURIER_RUN = "/run/courier"                    # compiled into the programs
AUTHDAEMOND = "/usr/sbin/authdaemond"
COURIERLOGGER = "/usr/sbin/courierlogger"
LIGHTTPD = "/usr/sbin/lighttpd"
NEEDED = [CGI, SQWEBMAILD, AUTHDAEMOND, COURIERLOGGER, LIGHTTPD, SQWEBMAILD_CONF]


def ensure_packages():
    testbed_common.ensure_packages(NEEDED)


def prepare_run_dirs(state):
    """The test bed's own /run/courier (seen there by its daemons only)."""
    courier = pwd.getpwnam("courier")
    own = os.path.join(state["dir"], "run-courier")
    for path, mode, owner in ((own, 0o775, (0, courier.pw_gid)),
                              (own + "/authdaemon", 0o750, (courier.pw_uid, courier.pw_gid))):
        os.makedirs(path)
        os.chmod(path, mode)
        os.chown(path, *owner)
    # The mount point: the packages create it when their services start; an empty one
    # made here is removed again by down.
    if not os.path.isdir(COURIER_RUN):
        os.makedirs(COURIER_RUN)
        state["made_mount_point"] = True
    state["run_courier"] = own
    state["authdaemon_pid"] = own + "/authdaemon/pid"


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
    entry = pwd.getpwnam(state["user"])
    shutil.rmtree(home, ignore_errors=True)
    deliver_maildir(state, home, count, messages.LIST_PAGE, (entry.pw_uid, entry.pw_gid))


# ---- daemons -----------------------------------------------------------------------

def sqwebmaild_command(state):
    """Started as the package's own start script does, with the zone pinned to UTC and
    no dated Sent folder; the settings file itself is left as it is."""
    pid = os.path.join(state["dir"], "sqwebmaild.pid")
    script = ('set -a; . %s; TZ=UTC; SQWEBMAIL_AUTORENAMESENT=no; PIDFILE="$1"; '
              'exec %s -pid="$1" $LOGGEROPTS -start %s') % (SQWEBMAILD_CONF, COURIERLOGGER, SQWEBMAILD)
    state["sqwebmaild_pid"] = pid
    return ["/usr/bin/env", "-i", "/bin/sh", "-c", script, "sh", pid]


def start_daemons(state):
    """authdaemond, sqwebmaild and lighttpd in one private mount namespace."""
    conf = write_lighttpd(state)
    run([LIGHTTPD, "-tt", "-f", conf])
    state["lighttpd_pid"] = os.path.join(state["dir"], "lighttpd.pid")
    in_private_mounts([(state["run_courier"], COURIER_RUN)], [
        [AUTHDAEMOND, "start"],
        sqwebmaild_command(state),
        [LIGHTTPD, "-f", conf],
    ], os.path.join(state["dir"], "start.log"))
    # The pids of what was started: down stops those, and the test checks them.
    state["pids"] = [pid_alive(state[k]) for k in ("authdaemon_pid", "sqwebmaild_pid",
                                                   "lighttpd_pid")]


def write_lighttpd(state):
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
    return conf


def wait_for_site(state):
    testbed_common.wait_for_site(state["port"], "/cgi-bin/sqwebmail", lambda status, body: status == 303,
                                 START_TIMEOUT)


# ---- up and down -------------------------------------------------------------------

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
        prepare_run_dirs(state)
        create_user(state, home)
        save_state(state)
        deliver(state, home, count)
        save_state(state)
        start_daemons(state)
        save_state(state)
        wait_for_site(state)
    except Exception:
        save_state(state)
        down(state["dir"])
        raise
    log("up: %s (user %s, %d messages)" % (state["base_url"], user, count))
    return state


def own_daemons_alive(state):
    """Which of the daemons this test bed started still run (never any other)."""
    return [pid for pid in state.get("pids", []) if pid and process_alive(pid)]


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
    if state.get("authdaemon_pid"):
        stop_pid_file(state["authdaemon_pid"])
    if state.get("made_mount_point"):
        try:
            os.rmdir(COURIER_RUN)
        except OSError:
            pass
    if state.get("created_user"):
        try:
            if pwd.getpwnam(state["user"]).pw_gecos == USER_MARK:
                run(["userdel", state["user"]], check=False)
        except KeyError:
            pass
    remove_state(directory, keep)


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
    return up_from_command_line(lambda: up(args.dir, args.user, args.count))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
