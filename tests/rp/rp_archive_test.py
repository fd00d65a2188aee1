#!/usr/bin/env python3
"""Whole-program tests of exe/rp. Its archives are checked by independent readers:
gzip -t, tar -tvzf and Python's tarfile, gzip and zlib modules."""
import gzip
import os
import shutil
import signal
import stat
import subprocess
import sys
import tarfile
import tempfile
import time
import unittest
import zlib

RP = os.path.abspath(os.path.join(os.environ["DIST"], "exe", "rp"))
BANNER = b"velk Feedback Reporting Tool (1.0.0.1102)\r\n"
TMP_NOT_SET = b"rp: 'TMP' environment variant not set"
TMP_INVALID = b"rp: Invalid 'TMP' value"
NO_DESTINATION = b"rp: Unknown destination"
IO_ERROR = b"rp: File I/O error"
CANNOT_CREATE = b"rp: Cannot create destination"
GZIP_HEADER = bytes([0x1F, 0x8B, 0x08, 0, 0, 0, 0, 0, 0, 0x0B])
BLOCK = 512
LARGE_MB = int(os.environ.get("RP_TEST_LARGE_MB", "600"))
RSS_LIMIT_KB = 8 * 1024  # holding the input would need hundreds of MB
SHORT_SYS_FILE = "/sys/kernel/mm/transparent_hugepage/enabled"  # claims 4096 bytes


def octal(field):
    return int(field.strip(b" \0"), 8)


def blocks(n):
    return (n + BLOCK - 1) // BLOCK * BLOCK


class RpTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="rp-test.")
        self.tmp = os.path.join(self.root, "tmp")
        self.work = os.path.join(self.root, "work")
        os.mkdir(self.tmp, 0o700)
        os.mkdir(self.work)

    def tearDown(self):
        shutil.rmtree(self.root)

    def put(self, name, data):
        path = os.path.join(self.work, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def env(self, **values):
        env = {k: v for k, v in os.environ.items() if k not in ("TMP", "TEMP", "TMPDIR")}
        env["TMP"] = self.tmp
        for k, v in values.items():
            if v is None:
                env.pop(k, None)
            else:
                env[k] = v
        return env

    def rp(self, *args, env=None, timeout=120):
        p = subprocess.run([RP, *args], cwd=self.work, env=env or self.env(),
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
        self.assertEqual(p.stderr, b"")
        self.assertTrue(p.stdout.startswith(BANNER), p.stdout)
        return p.returncode, p.stdout[len(BANNER):]

    def assertPacked(self, *args, out="r.tgz", **kw):
        rc, msg = self.rp(*args, **kw)
        self.assertEqual((rc, msg), (0, b""))
        self.assertEqual(os.listdir(self.tmp), [])
        with open(os.path.join(self.work, out), "rb") as f:
            return f.read()

    def assertFails(self, message, *args, absent=("r.tgz",), **kw):
        rc, msg = self.rp(*args, **kw)
        self.assertEqual((rc, msg), (1, message))
        self.assertEqual(os.listdir(self.tmp), [])  # no scratch file left
        for name in absent:
            self.assertFalse(os.path.lexists(os.path.join(self.work, name)), name)

    def members(self, archive):
        with tarfile.open(os.path.join(self.work, archive)) as t:
            return [(m.name, m.size, t.extractfile(m).read()) for m in t.getmembers()]


class Readers(RpTest):
    def test_independent_readers_accept_the_archive(self):
        odd = os.urandom(513)
        text = b"INF login ok\r\n" * 400
        self.put("empty", b"")
        self.put("odd.bin", odd)
        self.put("logs/session.txt", text)
        start = int(time.time())
        data = self.assertPacked("--out=r.tgz", "empty", "--name=index.htm", "odd.bin",
                                 "logs/session.txt")
        end = int(time.time())
        self.assertEqual(subprocess.run(["gzip", "-t", "r.tgz"], cwd=self.work).returncode, 0)
        listing = subprocess.run(["tar", "-tvzf", "r.tgz"], cwd=self.work, check=True,
                                 stdout=subprocess.PIPE).stdout.decode().splitlines()
        rows = [(line.split()[0], line.split()[1], int(line.split()[2]), line.split()[-1])
                for line in listing]
        self.assertEqual(rows, [("-rw-rw-rw-", "root/0", 0, "empty"),
                                ("-rw-rw-rw-", "root/0", 513, "index.htm"),
                                ("-rw-rw-rw-", "root/0", len(text), "session.txt")])
        self.assertEqual(self.members("r.tgz"),
                         [("empty", 0, b""), ("index.htm", 513, odd),
                          ("session.txt", len(text), text)])

        self.assertEqual(data[:10], GZIP_HEADER)
        tar = gzip.decompress(data)
        self.assertEqual(len(tar), 512 + 512 + 1024 + 512 + blocks(len(text)) + 512)
        self.assertEqual(int.from_bytes(data[-8:-4], "little"), zlib.crc32(tar))
        self.assertEqual(int.from_bytes(data[-4:], "little"), len(tar))
        for offset, name, size in ((0, b"empty", 0), (512, b"index.htm", 513),
                                   (2048, b"session.txt", len(text))):
            self.check_header(tar[offset:offset + BLOCK], name, size, start, end)
        self.assertEqual(tar[-BLOCK:], bytes(BLOCK))

    def check_header(self, h, name, size, start, end):
        self.assertEqual(h[0:100], name.ljust(100, b"\0"))
        self.assertEqual(h[100:108], b"100666 \0")
        self.assertEqual(h[108:116], b"000000 \0")
        self.assertEqual(h[116:124], b"000000 \0")
        self.assertEqual(h[124:136], b"%011o " % size)
        self.assertEqual(h[135:136], b" ")
        self.assertTrue(start <= octal(h[136:148]) <= end)
        self.assertEqual(h[156:157], b"0")
        self.assertEqual(h[157:257], bytes(100))
        self.assertEqual(h[257:265], b"ustar\x0000")
        self.assertEqual(h[265:297], b"root".ljust(32, b"\0"))
        self.assertEqual(h[297:], bytes(BLOCK - 297))
        # Checksum: the byte sum with its own field as eight blanks; six digits, blank, NUL.
        self.assertEqual(h[148:156], b"%06o \0" % (sum(h[:148]) + 8 * 32 + sum(h[156:])))


class Layout(RpTest):
    def test_zero_byte_file_is_only_a_header(self):
        self.put("zero", b"")
        tar = gzip.decompress(self.assertPacked("--out=r.tgz", "zero"))
        self.assertEqual(len(tar), 1024)
        self.assertEqual(tar[512:], bytes(512))

    def test_513_bytes_take_two_blocks(self):
        self.put("f", b"a" * 513)
        tar = gzip.decompress(self.assertPacked("--out=r.tgz", "f"))
        self.assertEqual(len(tar), 512 + 1024 + 512)
        self.assertEqual(tar[1024:1536], b"a" + bytes(511))

    def test_last_four_bytes_are_the_tar_length(self):
        self.put("f", b"x" * 100)
        data = self.assertPacked("--out=r.tgz", "f")
        self.assertEqual(data[-4:], (1536).to_bytes(4, "little"))

    def test_existing_destination_is_replaced(self):
        self.put("r.tgz", b"old contents" * 1000)
        self.put("f", b"new")
        self.assertPacked("--out=r.tgz", "f")
        self.assertEqual(self.members("r.tgz"), [("f", 3, b"new")])

    def test_archive_is_the_users_alone(self):
        # Reports hold pages and mail of the user's account; a readable old archive
        # does not leave its mode to the new one.
        self.put("f", b"mail text")
        self.put("old.tgz", b"old")
        os.chmod(os.path.join(self.work, "old.tgz"), 0o644)
        for out in ("r.tgz", "old.tgz"):
            self.assertPacked("--out=" + out, "f", out=out)
            mode = stat.S_IMODE(os.stat(os.path.join(self.work, out)).st_mode)
            self.assertEqual(mode, 0o600, out)


class Names(RpTest):
    def test_entry_names(self):
        self.put("sub/plain.txt", b"1")
        self.put("sub/a\\b.txt", b"2")
        self.put("top.txt", b"3")
        self.assertPacked("--out=r.tgz", "sub/plain.txt", "sub/a\\b.txt",
                          os.path.join(self.work, "top.txt"), "--name=index.htm", "top.txt",
                          "top.txt", "--name=", "top.txt", "--name=unused")
        self.assertEqual([m[0] for m in self.members("r.tgz")],
                         ["plain.txt", "b.txt", "top.txt", "index.htm", "top.txt", "top.txt"])

    def test_names_of_100_bytes_are_refused(self):
        self.put("f", b"x")
        self.assertPacked("--out=r.tgz", "--name=" + "n" * 99, "f")
        self.assertFails(IO_ERROR, "--out=s.tgz", "--name=" + "n" * 100, "f",
                         absent=("s.tgz",))

    def test_names_leaving_the_folder_are_refused(self):
        self.put("f", b"x")
        for name in ("../evil", "/etc/evil", "a/../../evil"):
            self.assertFails(IO_ERROR, "--out=r.tgz", "--name=" + name, "f")

    def test_option_prefixes_are_exact(self):
        self.put("f", b"x")
        self.assertFails(IO_ERROR, "--out=r.tgz", "f", "--OUT=s.tgz", absent=("r.tgz", "s.tgz"))


class Failures(RpTest):
    def test_only_the_last_add_counts(self):
        self.put("present", b"here")
        self.assertPacked("--out=r.tgz", "--name=lost", "missing", "present")
        self.assertEqual(self.members("r.tgz"), [("present", 4, b"here")])
        os.unlink(os.path.join(self.work, "r.tgz"))
        self.assertFails(IO_ERROR, "--out=r.tgz", "present", "missing")

    def test_no_destination(self):
        self.put("f", b"x")
        self.assertFails(NO_DESTINATION)
        self.assertFails(NO_DESTINATION, "f")
        self.assertFails(NO_DESTINATION, "--out=", "f")
        self.assertFails(NO_DESTINATION, "--out=r.tgz", "f", "--out=")

    def test_nothing_to_pack(self):
        self.assertFails(IO_ERROR, "--out=r.tgz")
        self.assertFails(IO_ERROR, "--out=r.tgz", "")
        self.assertFails(IO_ERROR, "--out=r.tgz", "--name=x")

    def test_only_regular_files(self):
        os.mkdir(os.path.join(self.work, "dir"))
        os.mkfifo(os.path.join(self.work, "fifo"))
        self.assertFails(IO_ERROR, "--out=r.tgz", "dir")
        self.assertFails(IO_ERROR, "--out=r.tgz", "fifo", timeout=20)  # must not block

    def test_destination_cannot_be_created(self):
        self.put("f", b"x")
        self.assertFails(CANNOT_CREATE, "--out=nowhere/r.tgz", "f", absent=("nowhere",))
        os.mkdir(os.path.join(self.work, "folder"))
        self.assertFails(CANNOT_CREATE, "--out=folder", "f", absent=())
        self.assertTrue(os.path.isdir(os.path.join(self.work, "folder")))
        self.assertEqual(sorted(os.listdir(self.work)), ["f", "folder"])

    def test_failed_compression_removes_only_its_own_file(self):
        # A private "full" device (major 1, minor 7): every write to it fails.
        full = os.path.join(self.work, "full")
        try:
            os.mknod(full, 0o600 | stat.S_IFCHR, os.makedev(1, 7))
            with open(full, "wb", buffering=0) as f:
                f.write(b"x")
        except PermissionError:
            self.skipTest("cannot make a device node here")
        except OSError:
            pass  # ENOSPC: the node behaves as wanted
        self.put("f", os.urandom(4096))
        rc, msg = self.rp("--out=full", "f")
        self.assertEqual((rc, msg), (1, b""))
        self.assertEqual(os.listdir(self.tmp), [])
        self.assertTrue(stat.S_ISCHR(os.stat(full).st_mode))  # a device is not deleted

    def test_half_read_file_is_taken_back_out(self):
        if not os.path.exists(SHORT_SYS_FILE) or os.stat(SHORT_SYS_FILE).st_size <= BLOCK:
            self.skipTest("no /sys file shorter than its stated size")
        self.put("a", b"first")
        self.put("b", b"second")
        self.assertPacked("--out=r.tgz", "a", SHORT_SYS_FILE, "b")
        self.assertEqual(self.members("r.tgz"), [("a", 5, b"first"), ("b", 6, b"second")])


class TemporaryDirectory(RpTest):
    def test_tmp_too_long(self):
        self.put("f", b"x")
        self.assertFails(TMP_INVALID, "--out=r.tgz", "f", env=self.env(TMP="/" + "t" * 240))

    def test_tmp_of_240_characters_is_used(self):
        self.put("f", b"x")
        deep = os.path.join(self.root, "deep")
        while len(deep) < 240:
            deep = os.path.join(deep, "d" * min(50, 239 - len(deep)))
        os.makedirs(deep)
        self.assertEqual(len(deep), 240)
        self.assertPacked("--out=r.tgz", "f", env=self.env(TMP=deep))
        self.assertEqual(os.listdir(deep), [])

    def test_scratch_file_goes_inside_the_folder(self):
        self.put("f", b"x")
        self.assertPacked("--out=r.tgz", "f", env=self.env(TMP=self.tmp + "/"))
        # A value naming no folder is not used as a file-name prefix.
        self.assertFails(IO_ERROR, "--out=s.tgz", "f", env=self.env(TMP=self.tmp + "/pre"),
                         absent=("s.tgz",))

    def test_fallbacks_when_tmp_is_unset(self):
        self.put("f", b"x")
        other = os.path.join(self.root, "temp")
        os.mkdir(other, 0o700)
        self.assertPacked("--out=r.tgz", "f", env=self.env(TMP=None, TEMP=other))
        self.assertEqual(os.listdir(other), [])
        os.unlink(os.path.join(self.work, "r.tgz"))
        # The fallback really is used: a missing folder there makes every add fail.
        self.assertFails(IO_ERROR, "--out=r.tgz", "f",
                         env=self.env(TMP=None, TEMP=None, TMPDIR=other + "/absent"))
        self.assertPacked("--out=r.tgz", "f", env=self.env(TMP=None, TEMP=None, TMPDIR=None))


class LargeInput(RpTest):
    def make_sparse(self, size):
        path = os.path.join(self.work, "big.bin")
        with open(path, "wb") as f:
            f.write(b"head")
            f.truncate(size)
        return path

    def test_large_file_packs_in_constant_memory(self):
        size = LARGE_MB * 1024 * 1024 + 513
        self.make_sparse(size)
        # /usr/bin/time measures rp alone: a child forked from Python would start with
        # Python's own resident size as its high-water mark.
        p = subprocess.run(["/usr/bin/time", "-f", "%M", RP, "--out=r.tgz", "big.bin"],
                           cwd=self.work, env=self.env(), stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE, timeout=240)
        self.assertEqual(p.returncode, 0)
        self.assertLess(int(p.stderr.split()[-1]), RSS_LIMIT_KB)
        self.assertEqual(os.listdir(self.tmp), [])
        out = os.path.join(self.work, "r.tgz")
        self.assertEqual(subprocess.run(["gzip", "-t", out]).returncode, 0)
        with open(out, "rb") as f:
            f.seek(-4, os.SEEK_END)
            tar_length = 512 + blocks(size) + 512
            self.assertEqual(f.read(), (tar_length % 2**32).to_bytes(4, "little"))
        with tarfile.open(out) as t:
            self.assertEqual([(m.name, m.size) for m in t.getmembers()], [("big.bin", size)])

    def test_stopped_run_leaves_nothing_behind(self):
        self.make_sparse(LARGE_MB * 1024 * 1024)
        p = subprocess.Popen([RP, "--out=r.tgz", "big.bin"], cwd=self.work, env=self.env(),
                             stdout=subprocess.DEVNULL)
        time.sleep(0.3)
        p.send_signal(signal.SIGTERM)
        rc = p.wait(timeout=60)
        self.assertEqual(os.listdir(self.tmp), [])
        if rc == 0:  # finished before the signal arrived: the archive must be whole
            self.assertEqual(subprocess.run(["gzip", "-t", "r.tgz"], cwd=self.work).returncode, 0)
        else:
            self.assertEqual(rc, 1)
            self.assertFalse(os.path.exists(os.path.join(self.work, "r.tgz")))


if __name__ == "__main__":
    unittest.main(verbosity=2, argv=[sys.argv[0]] + sys.argv[1:])
