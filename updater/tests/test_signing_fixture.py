#!/usr/bin/env python3
"""Test signing material for the updater's Windows tests, made at test time.

  test_signing_fixture.py --sign-manifest TOOL --installer EXE --https-state DIR --root ROOT --out DIR

Makes a P-256 test key with openssl and writes to --out: public-blob.hex (the
key's CNG public blob, as sign-manifest prints it) and private-blob.hex (the
CNG private blob, so that tests can sign further manifests with the same key).
Copies EXE to ROOT/signed/installer.exe and has sign-manifest sign
ROOT/signed/update.txt for it, with the URL on the running HTTPS server.

For the publisher check, makes an RSA code-signing authority (codesign-ca.der
in --out; the tests trust it themselves while they need it) with two
code-signing certificates, "Tesselin Test Publisher" and "Someone Else", and
puts under ROOT/codesign/ copies of EXE signed by each with osslsigncode
(by-publisher.exe, by-someone-else.exe), an unsigned copy (unsigned.exe) and
a copy signed by the publisher with one byte changed after signing
(tampered.exe)."""
import argparse
import os
import shutil
import subprocess

parser = argparse.ArgumentParser()
for option in ("--sign-manifest", "--installer", "--https-state", "--root", "--out"):
    parser.add_argument(option, required=True)
args = parser.parse_args()

os.makedirs(args.out, exist_ok=True)
key = os.path.join(args.out, "key.pem")
subprocess.run(["openssl", "ecparam", "-name", "prime256v1", "-genkey", "-noout", "-out", key], check=True)
public = subprocess.run([args.sign_manifest, "--public-blob", key], check=True, capture_output=True,
                        text=True).stdout.strip()
# SEC1 form of a P-256 key: SEQUENCE, INTEGER 1, OCTET STRING of the 32-byte d.
der = subprocess.run(["openssl", "ec", "-in", key, "-outform", "DER"], check=True, capture_output=True).stdout
assert der[2:7] == b"\x02\x01\x01\x04\x20", "unexpected EC key layout"
d = der[7:39]
point = bytes.fromhex(public)[8:]
with open(os.path.join(args.out, "public-blob.hex"), "w") as f:
    f.write(public + "\n")
with open(os.path.join(args.out, "private-blob.hex"), "w") as f:
    f.write((b"ECS2" + bytes([32, 0, 0, 0]) + point + d).hex() + "\n")

with open(os.path.join(args.https_state, "port")) as f:
    port = int(f.read())
signed = os.path.join(args.root, "signed")
os.makedirs(signed, exist_ok=True)
shutil.copyfile(args.installer, os.path.join(signed, "installer.exe"))
subprocess.run([args.sign_manifest, "--key", key, "--version", "2099.1.1.0", "--url",
                "https://localhost:%d/signed/installer.exe" % port, "--out", os.path.join(signed, "update.txt"),
                os.path.join(signed, "installer.exe")], check=True)

def openssl(*arguments):
    subprocess.run(["openssl", *arguments], check=True, capture_output=True)


codesign = os.path.join(args.out, "codesign")
os.makedirs(codesign, exist_ok=True)
c = lambda name: os.path.join(codesign, name)
openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", c("ca.key"), "-out", c("ca.pem"), "-days", "2",
        "-subj", "/CN=Tesselin Test Code Signing CA", "-addext", "basicConstraints=critical,CA:TRUE",
        "-addext", "keyUsage=critical,keyCertSign,cRLSign")
openssl("x509", "-in", c("ca.pem"), "-outform", "DER", "-out", os.path.join(args.out, "codesign-ca.der"))
with open(c("leaf.ext"), "w") as f:
    f.write("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n")
served = os.path.join(args.root, "codesign")
shutil.rmtree(served, ignore_errors=True)  # osslsigncode writes no file that exists
os.makedirs(served)
for leaf, subject, output in (("publisher", "Tesselin Test Publisher", "by-publisher.exe"),
                              ("other", "Someone Else", "by-someone-else.exe")):
    openssl("req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", c(leaf + ".key"), "-out", c(leaf + ".csr"),
            "-subj", "/CN=" + subject)
    openssl("x509", "-req", "-in", c(leaf + ".csr"), "-CA", c("ca.pem"), "-CAkey", c("ca.key"), "-CAcreateserial",
            "-days", "2", "-extfile", c("leaf.ext"), "-out", c(leaf + ".pem"))
    with open(c(leaf + "-chain.pem"), "w") as chain:
        for name in (leaf + ".pem", "ca.pem"):
            with open(c(name)) as f:
                chain.write(f.read())
    subprocess.run(["osslsigncode", "sign", "-certs", c(leaf + "-chain.pem"), "-key", c(leaf + ".key"), "-n",
                    "Kandrel", "-h", "sha256", "-in", args.installer, "-out", os.path.join(served, output)],
                   check=True, capture_output=True)
shutil.copyfile(args.installer, os.path.join(served, "unsigned.exe"))
with open(os.path.join(served, "by-publisher.exe"), "rb") as f:
    tampered = bytearray(f.read())
tampered[0x1000] ^= 0xFF  # in the first section, which the signature's digest covers
with open(os.path.join(served, "tampered.exe"), "wb") as f:
    f.write(tampered)
print("test signing key, signed manifest and code-signed installers in %s" % args.root)
