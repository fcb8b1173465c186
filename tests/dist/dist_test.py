#!/usr/bin/env python3
"""`make dist`'s release steps (tools/dist.sh) on a Windows build tree whose
tray program carries a known test update key:

  dist_test.py --build TREE --native NATIVE --update-key KEY.pem --out DIR

Checks that without a certificate dist says the release is not signed and
signs nothing; that with a code-signing certificate made here (an RSA test
authority and its code-signing certificate) the DLL, the tray program, the
uninstaller inside the installer and the installer carry Authenticode
signatures that osslsigncode verifies against that authority; and that a
SIGNING_KEY whose public half is not the tray's update key draws a warning,
while the right key does not. Wine cannot show the signatures from inside an
installation here (the installer's text service registration needs the
framework stand-in), so they are read with osslsigncode and 7z."""
import argparse
import glob
import os
import shutil
import subprocess
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
args = None


def run(*command, **kwargs):
    return subprocess.run(command, check=True, capture_output=True, text=True, **kwargs)


def make_code_signing_certificate(folder):
    os.makedirs(folder, exist_ok=True)
    p = lambda name: os.path.join(folder, name)
    run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", p("ca.key"), "-out", p("ca.pem"),
        "-days", "2", "-subj", "/CN=Tesselin Dist Test CA", "-addext", "basicConstraints=critical,CA:TRUE",
        "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    run("openssl", "req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", p("signer.key"), "-out",
        p("signer.csr"), "-subj", "/CN=Tesselin Dist Test Publisher")
    with open(p("signer.ext"), "w") as f:
        f.write("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n")
    run("openssl", "x509", "-req", "-in", p("signer.csr"), "-CA", p("ca.pem"), "-CAkey", p("ca.key"),
        "-CAcreateserial", "-days", "2", "-extfile", p("signer.ext"), "-out", p("signer.pem"))
    with open(p("chain.pem"), "w") as chain:
        for name in ("signer.pem", "ca.pem"):
            with open(p(name)) as f:
                chain.write(f.read())
    return p("chain.pem"), p("signer.key"), p("ca.pem")


def dist(out, **environment):
    env = dict(os.environ)
    for name in ("CODESIGN_CERT", "CODESIGN_KEY", "SIGNING_KEY", "RELEASE_URL"):
        env.pop(name, None)
    env.update(environment)
    shutil.rmtree(out, ignore_errors=True)
    return subprocess.run([os.path.join(ROOT, "tools", "dist.sh"), args.build, args.native, out], env=env,
                          capture_output=True, text=True)


def verifies(path, ca):
    """True when osslsigncode finds an Authenticode signature chaining to ca."""
    result = subprocess.run(["osslsigncode", "verify", "-CAfile", ca, "-in", path], capture_output=True, text=True)
    return result.returncode == 0 and "Signature verification: ok" in result.stdout


def extracted(zip_or_setup, folder, *names):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    if zip_or_setup.endswith(".zip"):
        run("unzip", "-q", zip_or_setup, "-d", folder)
        return [os.path.join(folder, "Kandrel", name) for name in names]
    run("7z", "x", "-y", "-o" + folder, zip_or_setup, *names)
    return [os.path.join(folder, name) for name in names]


class DistTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.cert, cls.key, cls.ca = make_code_signing_certificate(os.path.join(args.out, "codesign"))
        cls.wrong_key = os.path.join(args.out, "wrong-update-key.pem")
        run("openssl", "ecparam", "-name", "prime256v1", "-genkey", "-noout", "-out", cls.wrong_key)

    def release_files(self, out):
        setup = glob.glob(os.path.join(out, "Tesselin-Setup-*.exe"))
        archive = glob.glob(os.path.join(out, "Tesselin-*.zip"))
        self.assertEqual((len(setup), len(archive)), (1, 1), os.listdir(out))
        binaries = extracted(archive[0], os.path.join(args.out, "unzipped"), "TesselinTIP.dll", "TesselinTray.exe")
        uninstaller = extracted(setup[0], os.path.join(args.out, "unpacked"), "uninstall.exe")
        files = [setup[0]] + binaries + uninstaller
        for path in files:
            self.assertTrue(os.path.isfile(path), path)  # else "not signed" would hold of a missing file
        return files

    def test_unsigned_release_says_so_and_the_right_key_draws_no_warning(self):
        out = os.path.join(args.out, "unsigned")
        result = dist(out, SIGNING_KEY=args.update_key, RELEASE_URL="https://localhost/")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("not Authenticode-signed", result.stdout)
        self.assertNotIn("warning", result.stderr)
        for path in self.release_files(out):
            self.assertFalse(verifies(path, self.ca), path)
        self.assertTrue(os.path.exists(os.path.join(out, "update.txt")))

    def test_a_signing_key_that_is_not_the_trays_draws_a_warning(self):
        out = os.path.join(args.out, "wrong-key")
        result = dist(out, SIGNING_KEY=self.wrong_key, RELEASE_URL="https://localhost/")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("warning: the public half of SIGNING_KEY is not the update key built into TesselinTray.exe",
                      result.stderr)

    def test_a_certificate_signs_the_dll_the_tray_program_the_uninstaller_and_the_installer(self):
        out = os.path.join(args.out, "signed")
        result = dist(out, CODESIGN_CERT=self.cert, CODESIGN_KEY=self.key)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("Authenticode-signed", result.stdout)
        for path in self.release_files(out):
            self.assertTrue(verifies(path, self.ca), path)
        # The digests list the signed installer.
        setup = glob.glob(os.path.join(out, "Tesselin-Setup-*.exe"))[0]
        digest = run("sha256sum", setup).stdout.split()[0]
        with open(os.path.join(out, "SHA256SUMS")) as f:
            self.assertIn(digest, f.read())

    def test_half_a_certificate_is_refused(self):
        result = dist(os.path.join(args.out, "half"), CODESIGN_CERT=self.cert)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("both CODESIGN_CERT and CODESIGN_KEY", result.stderr)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    for option in ("--build", "--native", "--update-key", "--out"):
        parser.add_argument(option, required=True)
    args, rest = parser.parse_known_args()
    os.makedirs(args.out, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
