#!/usr/bin/env python3
"""Runs sign-manifest as a publisher would and checks what it writes with the
openssl command: the manifest's lines, the digest, the signature (made by
libcrypto, verified by openssl), the public blob, and every refusal."""
import hashlib
import os
import shutil
import subprocess
import sys

tool, work = sys.argv[1], sys.argv[2]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
failures = []


def path(name):
    return os.path.join(work, name)


def openssl(*args, data=None):
    return subprocess.run(["openssl", *args], input=data, check=True, capture_output=True).stdout


def run_tool(*args):
    return subprocess.run([tool, *args], capture_output=True, text=True)


def check(condition, what):
    if not condition:
        failures.append(what)


openssl("ecparam", "-name", "prime256v1", "-genkey", "-noout", "-out", path("key.pem"))
openssl("ec", "-in", path("key.pem"), "-pubout", "-out", path("public.pem"))
openssl("ecparam", "-name", "secp384r1", "-genkey", "-noout", "-out", path("p384.pem"))
installer = bytes(range(256)) * 4099 + b"tail"
with open(path("setup.exe"), "wb") as f:
    f.write(installer)
with open(path("not-a-key.pem"), "w") as f:
    f.write("-----BEGIN PRIVATE KEY-----\nbm90IGEga2V5\n-----END PRIVATE KEY-----\n")


def der_from_rs(rs):
    def integer(value):
        value = value.lstrip(b"\0") or b"\0"
        if value[0] & 0x80:
            value = b"\0" + value
        return b"\x02" + bytes([len(value)]) + value
    body = integer(rs[:32]) + integer(rs[32:])
    return b"\x30" + bytes([len(body)]) + body


# Many signatures, so that r or s values with leading zero bytes (about one
# signature in a hundred) are met too.
url = "https://downloads.example.org/tesselin/Tesselin-Setup.exe?build=7"
digest = hashlib.sha256(installer).hexdigest()
short_values = 0
for n in range(150):
    version = "2026.12.%d.%04d" % (n % 28 + 1, n)
    out = path("update.txt")
    result = run_tool("--key", path("key.pem"), "--version", version, "--url", url, "--out", out, path("setup.exe"))
    check(result.returncode == 0, "signing %s: exit %d, %s" % (version, result.returncode, result.stderr))
    if result.returncode != 0:
        break
    with open(out, "rb") as f:
        text = f.read()
    check(text.endswith(b"\n") and text.count(b"\n") == 4 and b"\r" not in text, "manifest shape: %r" % text)
    lines = text.decode("ascii").split("\n")[:4]
    check(lines[:3] == [version, url, digest], "manifest lines: %r" % lines[:3])
    signature = lines[3]
    check(len(signature) == 128 and all(c in "0123456789abcdef" for c in signature), "signature line %r" % signature)
    rs = bytes.fromhex(signature)
    short_values += rs[0] == 0 or rs[32] == 0
    with open(path("message"), "wb") as f:
        f.write("\n".join(lines[:3]).encode("ascii"))
    with open(path("signature.der"), "wb") as f:
        f.write(der_from_rs(rs))
    verified = subprocess.run(["openssl", "dgst", "-sha256", "-verify", path("public.pem"), "-signature",
                               path("signature.der"), path("message")], capture_output=True, text=True)
    check(verified.returncode == 0, "openssl does not verify the signature of %s: %s" % (version, verified.stdout))
print("signatures with a leading zero byte in r or s: %d" % short_values)

# The public blob: ECS1, key length 32, then X and Y as openssl exports them.
point = openssl("ec", "-in", path("key.pem"), "-pubout", "-outform", "DER")[-64:]
expected_blob = (b"ECS1" + bytes([32, 0, 0, 0]) + point).hex()
for key in ("key.pem", "public.pem"):
    result = run_tool("--public-blob", path(key))
    check(result.returncode == 0 and result.stdout == expected_blob + "\n",
          "public blob of %s: %d %r" % (key, result.returncode, result.stdout))

# Refusals: exit code 1, a message, and no manifest written.
good = ["--key", path("key.pem"), "--version", "1.2", "--url", "https://a.example/s.exe", "--out"]
refusals = [
    ("no arguments", []),
    ("unknown option", good + [path("r.txt"), "--force", path("setup.exe")]),
    ("no installer", good + [path("r.txt")]),
    ("two installers", good + [path("r.txt"), path("setup.exe"), path("setup.exe")]),
    ("option without value", ["--key", path("key.pem"), "--version", "1.2", "--url", "https://a.example/s.exe",
                              path("setup.exe"), "--out"]),
    ("option twice", good + [path("r.txt"), "--version", "1.3", path("setup.exe")]),
    ("missing key file", ["--key", path("absent.pem")] + good[2:] + [path("r.txt"), path("setup.exe")]),
    ("not a key", ["--key", path("not-a-key.pem")] + good[2:] + [path("r.txt"), path("setup.exe")]),
    ("public key to sign", ["--key", path("public.pem")] + good[2:] + [path("r.txt"), path("setup.exe")]),
    ("P-384 key", ["--key", path("p384.pem")] + good[2:] + [path("r.txt"), path("setup.exe")]),
    ("missing installer", good + [path("r.txt"), path("absent.exe")]),
    ("installer is a folder", good + [path("r.txt"), work]),
    ("http URL", good[:4] + ["--url", "http://a.example/s.exe", "--out", path("r.txt"), path("setup.exe")]),
    ("bare https://", good[:4] + ["--url", "https://", "--out", path("r.txt"), path("setup.exe")]),
    ("URL with a line feed", good[:4] + ["--url", "https://a.example/\ns", "--out", path("r.txt"), path("setup.exe")]),
    ("lettered version", good[:2] + ["--version", "1.2a"] + good[4:] + [path("r.txt"), path("setup.exe")]),
    ("empty version", good[:2] + ["--version", ""] + good[4:] + [path("r.txt"), path("setup.exe")]),
    ("version with a minus", good[:2] + ["--version", "-1.2"] + good[4:] + [path("r.txt"), path("setup.exe")]),
    ("unwritable output", good + [os.path.join(work, "absent-folder", "r.txt"), path("setup.exe")]),
    ("public blob of a missing file", ["--public-blob", path("absent.pem")]),
    ("public blob of a P-384 key", ["--public-blob", path("p384.pem")]),
]
for name, args in refusals:
    result = run_tool(*args)
    check(result.returncode == 1, "%s: exit code %d" % (name, result.returncode))
    check(result.stderr.strip() != "", "%s: no message" % name)
    check(not os.path.exists(path("r.txt")), "%s: a manifest was written" % name)

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("sign-manifest: all checks passed")
