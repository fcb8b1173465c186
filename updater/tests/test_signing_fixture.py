#!/usr/bin/env python3
"""Test signing material for the updater's Windows tests, made at test time.

  test_signing_fixture.py --sign-manifest TOOL --installer EXE --https-state DIR --root ROOT --out DIR

Makes a P-256 test key with openssl and writes to --out: public-blob.hex (the
key's CNG public blob, as sign-manifest prints it) and private-blob.hex (the
CNG private blob, so that tests can sign further manifests with the same key).
Copies EXE to ROOT/signed/installer.exe and has sign-manifest sign
ROOT/signed/update.txt for it, with the URL on the running HTTPS server."""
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
print("test signing key and signed manifest in %s" % signed)
