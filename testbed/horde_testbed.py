#!/usr/bin/env python3
"""A second real web-mail site on 127.0.0.1 for end-to-end tests: Debian's Horde IMP
(php-horde-imp on PHP 8.2) behind an apache2 and a php-fpm of its own, with a dovecot
IMAP server of its own (passwd-file user, Maildir), all on free loopback ports, and the
test mailbox of messages.py. Horde keeps its default preferences.

  horde_testbed.py up   [--dir D] [--count N]   prints the state file
  horde_testbed.py down [--dir D] [--keep]

Needs root (daemons, mounts). apache2 and php-fpm run in a private mount namespace in
which Horde's configuration folders and the IMP sources mended for PHP 8 are bind
mounted over the packaged ones: the machine's own files and services stay untouched.
"""
import argparse
import grp
import json
import os
import re
import secrets
import shutil
import socket
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import testbed_common  # noqa: E402
from testbed_common import (LOOPBACK, Unavailable, deliver_maildir,  # noqa: E402
                            ensure_packages, free_port, in_private_mounts, load_state, log,
                            pid_alive, process_alive, remove_state, run, save_state, start_daemons, state_path,
                            stop_pid_file, up_from_command_line, wait_gone)

USER = "bmtest"
DEFAULT_COUNT = 70                              # three list pages at Horde's 30 a page
LIST_PAGE = 30
START_TIMEOUT = 30.0

HORDE = "/usr/share/horde"
HORDE_CONFIG = "/etc/horde/horde"
IMP_CONFIG = "/etc/horde/imp"
HORDE_STATIC = "/var/cache/horde/static"
APACHE = "/usr/sbin/apache2"
APACHE_MODULES = "/usr/lib/apache2/modules"
PHP_FPM = "/usr/sbin/php-fpm8.2"
PHP = "/usr/bin/php"
DOVECOT = "/usr/sbin/dovecot"
DB_MIGRATE = "/usr/bin/horde-db-migrate"
NEEDED = [HORDE + "/login.php", HORDE + "/imp/minimal.php", APACHE, PHP_FPM, PHP, DOVECOT,
          DB_MIGRATE, APACHE_MODULES + "/mod_proxy_fcgi.so", "/usr/share/php/Horde/Config.php",
          "/usr/lib/dovecot/imap"]
MAIL_OWNER = (65534, 65534)                     # nobody: owns the Maildir dovecot serves

# The loops that still call each(), removed in PHP 8, by file under imp/lib.
EACH_LOOPS = {"Minimal/Mailbox.php": 1, "Basic/Mailbox.php": 1,
              "Ajax/Application/ListMessages.php": 1, "Contents.php": 2,
              "Mime/Viewer/Plain.php": 1}
EACH_LOOP = re.compile(r"while \(list\((\$\w+)?\s*,\s*(\$\w+)\) = each\((.+?)\)\) \{")


def foreach_of(match):
    key, value, array = match.group(1), match.group(2), match.group(3)
    return "foreach (%s as %s) {" % (array, "%s => %s" % (key, value) if key else value)


def mend_imp_sources(d):
    """Copies of the IMP files whose each() loops become the equivalent foreach."""
    binds = []
    for name, count in EACH_LOOPS.items():
        original = os.path.join(HORDE, "imp", "lib", name)
        with open(original, encoding="utf-8") as f:
            text = f.read()
        text, done = EACH_LOOP.subn(foreach_of, text)
        if done != count:
            raise Unavailable("%s: %d each() loops found, %d expected" % (original, done, count))
        copy = os.path.join(d, "imp-lib", name.replace("/", "_"))
        with open(copy, "w", encoding="utf-8") as f:
            f.write(text)
        os.chmod(copy, 0o644)
        binds.append((copy, original))
    return binds


# ---- configuration -----------------------------------------------------------------

GENERATOR = r'''<?php
// Writes an application's conf.php from its conf.xml defaults and the given settings,
// with Horde's own Horde_Config, outside a running Horde.
require_once 'Horde/Autoloader/Default.php';
class TestBedFilter { public function filter($text, $how) { return $text; } }
class TestBedInjector { public function getInstance($name) { return new TestBedFilter(); } }
class TestBedRegistry {
    public $root;
    public function get($key, $app = null) { return $this->root; }
    public function __call($name, $args) { return array(); }
}
$GLOBALS['injector'] = new TestBedInjector();
$GLOBALS['registry'] = new TestBedRegistry();
$GLOBALS['registry']->root = $argv[2];
$vars = new Horde_Variables(json_decode(file_get_contents($argv[3]), true));
$config = new Horde_Config($argv[1]);
echo $config->generatePHPConfig($vars);
'''

# Horde's DNS resolver would ask the servers of /etc/resolv.conf (traffic off the
# machine) and dies on PHP 8 over its empty cache file: its factory gives none here.
NO_DNS = r'''<?php
require_once 'Horde/Core/Factory/Base.php';
require_once 'Horde/Core/Factory/Injector.php';
class Horde_Core_Factory_Dns extends Horde_Core_Factory_Injector
{
    public function create(Horde_Injector $injector) { return null; }
}
'''


def php_string(text):
    return "'" + text.replace("\\", "\\\\").replace("'", "\\'") + "'"


def generate_conf(d, app, source_config, settings, extra):
    """conf.php of app from its packaged conf.xml, the settings and extra PHP lines."""
    root = os.path.join(d, "gen-" + app)
    os.makedirs(os.path.join(root, "config"))
    shutil.copy(os.path.join(source_config, "conf.xml"), os.path.join(root, "config"))
    generator = os.path.join(d, "generate_conf.php")
    with open(generator, "w") as f:
        f.write(GENERATOR)
    values = os.path.join(root, "settings.json")
    with open(values, "w") as f:
        json.dump(settings, f)
    text = run([PHP, generator, app, root, values]).stdout
    if "CONFIG END" not in text:
        raise Unavailable("Horde_Config wrote no %s configuration: %s" % (app, text[-300:]))
    return text + "\n" + "\n".join(extra) + "\n"


def write_config_folder(d, name, source, files):
    """A copy of a packaged configuration folder with our files added."""
    folder = os.path.join(d, name)
    shutil.copytree(source, folder)
    for file_name, text in files.items():
        with open(os.path.join(folder, file_name), "w") as f:
            f.write(text)
    for root, dirs, names in os.walk(folder):
        for n in dirs + names:
            os.chmod(os.path.join(root, n), 0o755 if n in dirs else 0o644)
    return folder


def horde_configs(state):
    d = state["dir"]
    horde = generate_conf(d, "horde", HORDE_CONFIG, {"server__port": state["port"]}, [
        "$conf['use_ssl'] = 0;",
        "$conf['server']['name'] = '%s';" % LOOPBACK,
        "$conf['server']['port'] = %d;" % state["port"],
        "$conf['debug_level'] = E_ALL & ~E_NOTICE & ~E_DEPRECATED & ~E_STRICT;",
        "$conf['secret_key'] = %s;" % php_string(secrets.token_hex(16)),
        "$conf['tmpdir'] = %s;" % php_string(os.path.join(d, "tmp")),
        "$conf['cookie']['domain'] = '';",
        "$conf['cookie']['path'] = '/horde';",
        "$conf['sql'] = array('phptype' => 'sqlite', 'database' => %s, 'charset' => 'utf-8');"
        % php_string(os.path.join(d, "db", "horde.sqlite")),
        "$conf['cache']['params']['dir'] = %s;" % php_string(os.path.join(d, "tmp")),
        "$conf['log']['enabled'] = true;",
        "$conf['log']['name'] = %s;" % php_string(os.path.join(d, "log", "horde.log")),
        "$conf['mailer']['type'] = 'null';",
        "$conf['timezone']['location'] = '';",
    ])
    imp = generate_conf(d, "imp", IMP_CONFIG, {}, [])
    backends = "\n".join([
        "<?php",
        "$servers['imap']['hostspec'] = '%s';" % LOOPBACK,
        "$servers['imap']['port'] = %d;" % state["imap_port"],
        "$servers['imap']['secure'] = false;",
        "$servers['imap']['name'] = 'Test bed IMAP';",
        ""])
    return [(write_config_folder(d, "horde-config", HORDE_CONFIG, {"conf.php": horde}),
             HORDE_CONFIG),
            (write_config_folder(d, "imp-config", IMP_CONFIG,
                                 {"conf.php": imp, "backends.local.php": backends}), IMP_CONFIG)]


def write_php_fpm(state):
    d = state["dir"]
    with open(os.path.join(d, "php", "no_dns.php"), "w") as f:
        f.write(NO_DNS)
    conf = os.path.join(d, "php", "fpm.conf")
    with open(conf, "w") as f:
        f.write(f'''; Written by the test bed: one pool for Horde, its socket in the state folder.
[global]
pid = {d}/php/fpm.pid
error_log = {d}/log/php-fpm.log
daemonize = yes

[horde]
user = www-data
group = www-data
listen = {d}/php/fpm.sock
listen.owner = www-data
listen.group = www-data
listen.mode = 0600
pm = static
pm.max_children = 4
catch_workers_output = yes
php_admin_value[session.save_path] = {d}/php/sessions
php_admin_value[auto_prepend_file] = {d}/php/no_dns.php
php_admin_value[error_log] = {d}/log/php-errors.log
php_admin_flag[log_errors] = on
php_admin_flag[display_errors] = off
php_admin_value[date.timezone] = UTC
php_admin_value[upload_tmp_dir] = {d}/tmp
env[TMPDIR] = {d}/tmp
env[TZ] = UTC
''')
    return conf


def write_apache(state):
    d = state["dir"]
    conf = os.path.join(d, "apache", "apache2.conf")
    modules = ["mpm_event", "authz_core", "dir", "mime", "alias", "proxy", "proxy_fcgi"]
    loads = "\n".join("LoadModule %s_module %s/mod_%s.so" % (m, APACHE_MODULES, m)
                      for m in modules)
    with open(conf, "w") as f:
        f.write(f'''# Written by the test bed: Horde on loopback only.
ServerRoot {d}/apache
{loads}
PidFile {d}/apache/apache2.pid
DefaultRuntimeDir {d}/apache/run
Mutex file:{d}/apache/run default
Listen {LOOPBACK}:{state["port"]}
ServerName {LOOPBACK}
User www-data
Group www-data
ErrorLog {d}/log/apache-error.log
LogFormat "%h %t \\"%r\\" %>s %b %D" timed
CustomLog {d}/log/apache-access.log timed
TypesConfig /etc/mime.types
DocumentRoot {d}/apache/htdocs
Timeout 60
<Directory />
    Require all denied
    AllowOverride None
</Directory>
Alias /horde {HORDE}
<Directory {HORDE}>
    Require all granted
    DirectoryIndex index.php
</Directory>
<DirectoryMatch "^{HORDE}/(.+/)?(config|lib|templates|locale|migration)/">
    Require all denied
</DirectoryMatch>
<FilesMatch "\\.php$">
    SetHandler "proxy:unix:{d}/php/fpm.sock|fcgi://localhost"
</FilesMatch>
''')
    return conf


def write_dovecot(state):
    d = state["dir"]
    conf = os.path.join(d, "dovecot", "dovecot.conf")
    users = os.path.join(d, "dovecot", "users")
    with open(users, "w") as f:
        f.write("%s:{PLAIN}%s::::::\n" % (state["user"], state["password"]))
    os.chmod(users, 0o640)
    os.chown(users, 0, grp.getgrnam("dovecot").gr_gid)   # read by dovecot's auth process
    with open(conf, "w") as f:
        f.write(f'''# Written by the test bed: IMAP on loopback only, one passwd-file user.
base_dir = {d}/dovecot/run
state_dir = {d}/dovecot/state
instance_name = brisomel-horde-testbed
protocols = imap
listen = {LOOPBACK}
ssl = no
disable_plaintext_auth = no
auth_mechanisms = plain login
log_path = {d}/log/dovecot.log
default_internal_user = dovecot
default_login_user = dovenull
first_valid_uid = {MAIL_OWNER[0]}
mail_location = maildir:~/Maildir
namespace inbox {{
  inbox = yes
}}
passdb {{
  driver = passwd-file
  args = scheme=PLAIN {users}
}}
userdb {{
  driver = static
  args = uid={MAIL_OWNER[0]} gid={MAIL_OWNER[1]} home={d}/mail/%u
}}
service imap-login {{
  inet_listener imap {{
    address = {LOOPBACK}
    port = {state["imap_port"]}
  }}
  inet_listener imaps {{
    port = 0
  }}
}}
''')
    return conf


# ---- the mailbox -------------------------------------------------------------------

def deliver(state, count):
    mail = os.path.join(state["dir"], "mail")
    os.makedirs(mail)
    os.chown(mail, *MAIL_OWNER)
    deliver_maildir(state, os.path.join(mail, state["user"]), count, LIST_PAGE, MAIL_OWNER)


# ---- daemons -----------------------------------------------------------------------

def start_dovecot(state, conf):
    state["dovecot_pid"] = os.path.join(state["dir"], "dovecot", "run", "master.pid")
    start_daemons([DOVECOT, "-c", conf], os.path.join(state["dir"], "log", "start.log"))
    deadline = time.monotonic() + START_TIMEOUT
    while time.monotonic() < deadline:
        try:
            with socket.create_connection((LOOPBACK, state["imap_port"]), timeout=2) as s:
                if s.recv(200).startswith(b"* OK"):
                    return
        except OSError:
            pass
        time.sleep(0.1)
    raise Unavailable("dovecot does not answer on %s:%d" % (LOOPBACK, state["imap_port"]))


def start_web(state, binds, fpm_conf, apache_conf):
    """The schema, php-fpm and apache2, all seeing the bind mounts."""
    d = state["dir"]
    db = os.path.join(d, "db")
    state["php_fpm_pid"] = os.path.join(d, "php", "fpm.pid")
    state["apache_pid"] = os.path.join(d, "apache", "apache2.pid")
    in_private_mounts(binds, [
        [DB_MIGRATE],
        ["chown", "-R", "www-data:www-data", db, os.path.join(d, "tmp"),
         os.path.join(d, "php", "sessions"), os.path.join(d, "log"),
         os.path.join(d, "static")],
        [PHP_FPM, "--fpm-config", fpm_conf],
        [APACHE, "-f", apache_conf, "-k", "start"],
    ], os.path.join(d, "log", "start.log"))


def wait_for_site(state):
    testbed_common.wait_for_site(state["port"], "/horde/login.php", lambda status, body: status == 200 and b"horde_login" in body,
                                 START_TIMEOUT)


# ---- up and down -------------------------------------------------------------------

def up(directory=None, count=DEFAULT_COUNT):
    """Brings the test bed up; returns its state (base_url, user, password, manifest...).
    Raises Unavailable when this machine cannot run it; what was started is stopped."""
    if os.geteuid() != 0:
        raise Unavailable("needs root (daemons and a private mount namespace)")
    ensure_packages(NEEDED)
    if directory:
        directory = os.path.abspath(directory)
        if load_state(directory):
            down(directory)
        os.makedirs(directory, exist_ok=True)
        if os.listdir(directory):
            raise Unavailable("%s is not empty and holds no test bed" % directory)
    else:
        directory = tempfile.mkdtemp(prefix="brisomel-horde-")
    os.chmod(directory, 0o755)                  # www-data reads the configuration below
    state = {"dir": directory, "user": USER, "password": secrets.token_urlsafe(12),
             "port": free_port(), "imap_port": free_port()}
    state["base_url"] = "http://%s:%d/horde/" % (LOOPBACK, state["port"])
    state["login_url"] = state["base_url"] + "login.php"
    for sub in ("apache/run", "apache/htdocs", "php/sessions", "dovecot/run", "dovecot/state",
                "db", "tmp", "log", "static", "imp-lib"):
        os.makedirs(os.path.join(directory, sub))
    try:
        save_state(state)
        deliver(state, count)
        dovecot_conf = write_dovecot(state)
        binds = horde_configs(state) + mend_imp_sources(directory)
        binds.append((os.path.join(directory, "static"), HORDE_STATIC))
        fpm_conf = write_php_fpm(state)
        apache_conf = write_apache(state)
        start_dovecot(state, dovecot_conf)
        save_state(state)
        start_web(state, binds, fpm_conf, apache_conf)
        save_state(state)
        wait_for_site(state)
    except Exception:
        save_state(state)
        down(state["dir"], keep=True)
        raise
    log("up: %s (user %s, %d messages)" % (state["base_url"], USER, count))
    return state


def down(directory, keep=False):
    """Stops what up started (by its own pid files) and, unless keep, removes the folder."""
    state = load_state(directory)
    if not state:
        log("down: no test bed state in %s" % directory)
        return
    for key in ("apache_pid", "php_fpm_pid"):
        if state.get(key):
            stop_pid_file(state[key])
    if state.get("dovecot_pid"):
        stop_pid_file(state["dovecot_pid"])
        wait_gone(state["dovecot_pid"])
    remove_state(directory, keep)


def run_on_test_bed(state, tests, skip_code=77):
    """For test scripts: brings the test bed up into state, runs tests() (true when they
    passed) and brings it down; the exit code. skip_code where it cannot run; 1 when
    down left a process it started, or its folder, behind."""
    try:
        state.update(up())
    except Unavailable as e:
        print("SKIP: the Horde test bed cannot run here: %s" % e)
        return skip_code
    pids = []
    try:
        passed = tests()
    finally:
        pids = [pid_alive(state[k]) for k in ("apache_pid", "php_fpm_pid", "dovecot_pid")]
        down(state["dir"])
    # Only what this test bed started is looked at: the machine may run its own.
    if any(pid and process_alive(pid) for pid in pids) or os.path.exists(state["dir"]):
        print("FAIL: down left the test bed running or its folder behind")
        return 1
    return 0 if passed else 1


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("action", choices=("up", "down"))
    parser.add_argument("--dir", help="state folder (default: a new one under /tmp)")
    parser.add_argument("--count", type=int, default=DEFAULT_COUNT)
    parser.add_argument("--keep", action="store_true", help="down: keep the state folder")
    args = parser.parse_args(argv)
    if not 1 <= args.count <= 500:
        parser.error("--count must be 1 to 500")
    if args.action == "down":
        if not args.dir:
            parser.error("down needs --dir")
        down(args.dir, args.keep)
        return 0
    return up_from_command_line(lambda: up(args.dir, args.count))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
