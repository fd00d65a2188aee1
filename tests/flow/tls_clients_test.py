"""TLS for mail clients: STLS and the POP3-over-TLS port with real clients (curl,
mpop, fetchmail in its default configuration), the certificate made at the first
start, the TLS rule for remote clients, and the listening address.
Usage: tls_clients_test.py <mq program> (DIST and SOURCE_DIR in the environment)"""
import hashlib
import os
import re
import socket
import ssl
import stat
import subprocess
import sys
import unittest
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mq_clients_test as base  # noqa: E402
from mq_clients_test import USERS, Installation, decoded, parse, private_file, run  # noqa: E402
from loopback import free_port  # noqa: E402


def console(inst):
    inst.output.seek(0)
    return inst.output.read()


def listening_on(inst, port):
    """The local addresses `ss -ltnp` shows for mq's own listeners on port."""
    out = subprocess.run(["ss", "-ltnpH"], capture_output=True, text=True).stdout
    found = []
    for line in out.splitlines():
        fields = line.split()
        if len(fields) >= 4 and fields[3].rsplit(":", 1)[-1] == str(port) \
                and "pid=%d," % inst.mq.pid in line:
            found.append(fields[3].rsplit(":", 1)[0])
    return sorted(found)


class Tls(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tls_port = free_port()
        cls.inst = Installation(settings="POP3S_PORT=%d\r\n" % cls.tls_port)
        cls.cert = cls.inst.path("mq-tls.crt")

    @classmethod
    def tearDownClass(cls):
        cls.inst.stop()

    def curl(self, url, *args):
        return run(["curl", "-sS", "--max-time", "100", "--cacert", self.cert,
                    "-u", "bob@demo.localhost:" + USERS["bob"], url] + list(args))

    def test_the_pair_made_at_start_and_its_fingerprint(self):
        self.assertEqual(stat.S_IMODE(os.stat(self.inst.path("mq-tls.key")).st_mode), 0o600)
        with open(self.cert) as f:
            der = ssl.PEM_cert_to_DER_cert(f.read())
        digest = hashlib.sha256(der).hexdigest().upper()
        shown = ":".join(digest[i:i + 2] for i in range(0, len(digest), 2))
        self.assertIn("TLS certificate SHA-256 fingerprint: " + shown, console(self.inst))
        self.assertIn("POP3 over TLS listening on port %d" % self.tls_port, console(self.inst))
        settings = int(re.search(r"Settings pages at http://127.0.0.1:(\d+)/", console(self.inst)).group(1))
        page = urllib.request.urlopen("http://127.0.0.1:%d/en_setup" % settings, timeout=30).read()
        self.assertIn(shown.encode(), page)

    def test_curl_over_pop3s_and_with_stls(self):
        for url, extra in (("pop3s://127.0.0.1:%d/" % self.tls_port, []),
                           ("pop3://127.0.0.1:%d/" % self.inst.port, ["--ssl-reqd"])):
            got = self.curl(url, *extra)
            self.assertEqual(got.returncode, 0, (url, got.stderr))
            self.assertEqual(len(got.stdout.decode().splitlines()), 3, url)
            mail = self.curl(url + "1", *extra)
            self.assertEqual(mail.returncode, 0, mail.stderr)
            self.assertEqual(parse(mail.stdout)["MIME-Version"], "1.0")

    def test_mpop_with_tls_and_the_fingerprint(self):
        with open(self.cert) as f:
            digest = hashlib.sha256(ssl.PEM_cert_to_DER_cert(f.read())).hexdigest().upper()
        fingerprint = ":".join(digest[i:i + 2] for i in range(0, len(digest), 2))
        for name, port, starttls in (("stls", self.inst.port, "on"), ("pop3s", self.tls_port, "off")):
            maildir = self.inst.path("maildir-" + name)
            for sub in ("cur", "new", "tmp"):
                os.makedirs(os.path.join(maildir, sub))
            rc = self.inst.path("mpoprc-" + name)
            private_file(rc, "account default\nhost 127.0.0.1\nport %d\nuser alice@demo.localhost\n"
                         "password %s\nauth user\ntls on\ntls_starttls %s\ntls_fingerprint %s\n"
                         "delivery maildir %s\nuidls_file %s\n"
                         % (port, USERS["alice"], starttls, fingerprint, maildir,
                            self.inst.path("uidls-" + name)))
            got = run(["mpop", "-C", rc, "--keep=on"])
            self.assertEqual(got.returncode, 0, got.stdout + got.stderr)
            self.assertEqual(len(os.listdir(os.path.join(maildir, "new"))),
                             len(base.subjects_of("alice")), name)

    def test_fetchmail_in_its_default_configuration(self):
        # No sslproto: fetchmail insists on STLS; it trusts mq's own certificate, whose
        # name is localhost.
        got, inbox = base.run_fetchmail(
            self.inst, 'poll localhost protocol pop3 port %d user "bob@demo.localhost" there '
            'password "%s" is "%%(local)s" here keep mda "%%(mda)s" sslcertfile "%s"'
            % (self.inst.port, USERS["bob"], self.cert))
        self.assertEqual(got.returncode, 0, got.stdout + got.stderr)
        self.assertIn(b"POP3> STLS", got.stdout + got.stderr)
        subjects = []
        for name in os.listdir(inbox):
            with open(os.path.join(inbox, name), "rb") as f:
                subjects.append(decoded(parse(f.read())["Subject"]))
        self.assertEqual(sorted(subjects), base.subjects_of("bob"))

    def test_listening_only_on_loopback_without_remote_clients(self):
        self.assertEqual(listening_on(self.inst, self.inst.port), ["127.0.0.1"])
        self.assertEqual(listening_on(self.inst, self.tls_port), ["127.0.0.1"])


class RemoteClients(unittest.TestCase):
    def setUp(self):
        self.inst = Installation(settings="USE_WAN=1\r\nDEFAULT_POLICY=1\r\n")
        self.addCleanup(self.inst.stop)

    def talk(self):
        s = socket.create_connection(("127.0.0.2", self.inst.port), timeout=60,
                                     source_address=("127.0.0.2", 0))
        self.addCleanup(s.close)
        return s

    @staticmethod
    def ask(f, s, line):
        s.sendall(line.encode() + b"\r\n")
        return f.readline().decode().rstrip("\r\n")

    def test_a_remote_client_must_use_stls_before_user(self):
        self.assertEqual(listening_on(self.inst, self.inst.port), ["0.0.0.0"])
        s = self.talk()
        f = s.makefile("rb")
        self.assertTrue(f.readline().startswith(b"+OK Welcome"))
        self.assertTrue(self.ask(f, s, "USER bob@demo.localhost").startswith("-ERR use STLS first"))
        self.assertEqual(self.ask(f, s, "PASS " + USERS["bob"]), "-ERR invalid command")
        self.assertEqual(self.ask(f, s, "STLS"), "+OK Begin TLS negotiation")
        context = ssl.create_default_context(cafile=self.inst.path("mq-tls.crt"))
        t = context.wrap_socket(s, server_hostname="localhost")
        g = t.makefile("rb")
        self.assertTrue(self.ask(g, t, "USER bob@demo.localhost").startswith("+OK"))
        self.assertEqual(self.ask(g, t, "PASS " + USERS["bob"]), "+OK login success")
        self.assertEqual(self.ask(g, t, "STAT"), "+OK 3 3")
        self.assertEqual(self.ask(g, t, "QUIT"), "+OK Good bye!!")

    def test_the_clear_may_be_allowed(self):
        inst = Installation(settings="USE_WAN=1\r\nDEFAULT_POLICY=1\r\nREMOTE_PLAIN_LOGIN=1\r\n")
        self.addCleanup(inst.stop)
        s = socket.create_connection(("127.0.0.2", inst.port), timeout=60,
                                     source_address=("127.0.0.2", 0))
        self.addCleanup(s.close)
        f = s.makefile("rb")
        f.readline()
        self.assertTrue(self.ask(f, s, "USER bob@demo.localhost").startswith("+OK"))


class SettingsPage(unittest.TestCase):
    def test_the_listening_address_follows_use_wan(self):
        inst = Installation()
        self.addCleanup(inst.stop)
        settings = int(re.search(r"Settings pages at http://127.0.0.1:(\d+)/", console(inst)).group(1))
        for use_wan, addresses in (("&USE_WAN=1", ["0.0.0.0"]), ("", ["127.0.0.1"])):
            body = ("POP3_PORT=%d%s" % (inst.port, use_wan)).encode()
            urllib.request.urlopen(urllib.request.Request(
                "http://127.0.0.1:%d/setvalue" % settings, data=body), timeout=30).read()
            self.assertEqual(listening_on(inst, inst.port), addresses, use_wan)


class ConfiguredPair(unittest.TestCase):
    def test_a_key_others_can_read_is_refused(self):
        inst = Installation()
        self.addCleanup(inst.stop)
        key = inst.path("mq-tls.key")
        self.assertTrue(os.path.exists(key))
        inst.stop_site()
        os.chmod(key, 0o644)
        inst.mq.terminate()
        inst.mq.wait(timeout=30)
        inst._start_mq()
        self.assertIn("TLS for POP3 clients not available: the TLS key mq-tls.key may be read "
                      "by others", console(inst))


if __name__ == "__main__":
    base.PROGRAM = sys.argv.pop(1)
    unittest.main()
