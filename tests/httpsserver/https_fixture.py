#!/usr/bin/env python3
"""Starts and stops the loopback HTTPS server of a test fixture.

  https_fixture.py start --state DIR --root ROOT [--port N] [--default-prefix PREFIX]
  https_fixture.py stop --state DIR [--default-prefix PREFIX]

start makes a test certificate authority and a server certificate for
localhost and 127.0.0.1 in DIR, makes the Wine prefix trust that authority
(its current user's root store, in the prefix's registry only), starts the
server on the files under ROOT and waits until it answers. DIR then holds
port (the port), silent-port (a port that accepts and never answers), ca.pem
and server.log (the requests). stop ends the server
and takes the authority out of the prefix again."""
import argparse
import hashlib
import os
import signal
import socket
import ssl
import subprocess
import sys
import time

WINE = "/usr/lib/wine/wine64"
ROOT_STORE = r"HKEY_CURRENT_USER\Software\Microsoft\SystemCertificates\Root\Certificates"


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def make_certificates(state):
    # RSA throughout: Wine refuses an ECDSA certificate signature whose r or
    # s is shorter than 32 bytes (a leading zero, about one in 128), which
    # would fail every request of a run now and then. RSA signatures have no
    # such form.
    p = lambda name: os.path.join(state, name)
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", p("ca.key"), "-sha256", "-days", "2",
            "-subj", "/CN=Tesselin Test CA", "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign", "-out", p("ca.pem"))
    openssl("req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", p("server.key"), "-subj", "/CN=localhost",
            "-out", p("server.csr"))
    # Wine matches a host given as 127.0.0.1 only against a DNS-type name.
    with open(p("server.ext"), "w") as f:
        f.write("subjectAltName=DNS:localhost,DNS:127.0.0.1,IP:127.0.0.1\n"
                "basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n")
    openssl("x509", "-req", "-in", p("server.csr"), "-CA", p("ca.pem"), "-CAkey", p("ca.key"), "-CAcreateserial",
            "-days", "2", "-sha256", "-extfile", p("server.ext"), "-out", p("server.pem"))
    openssl("x509", "-in", p("ca.pem"), "-outform", "DER", "-out", p("ca.der"))


def wine_env(prefix):
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all")
    env.setdefault("WINEDLLOVERRIDES", "mscoree,mshtml=")
    return env


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def ca_key(state):
    with open(os.path.join(state, "ca.der"), "rb") as f:
        return ROOT_STORE + "\\" + hashlib.sha1(f.read()).hexdigest().upper()


def trust_ca(state, prefix):
    # The layout the system store keeps a certificate in: property 0x20 (the
    # encoded certificate), reserved 1, length, then the DER bytes.
    with open(os.path.join(state, "ca.der"), "rb") as f:
        der = f.read()
    blob = (0x20).to_bytes(4, "little") + (1).to_bytes(4, "little") + len(der).to_bytes(4, "little") + der
    reg = os.path.join(state, "ca.reg")
    with open(reg, "w", newline="\r\n") as f:
        f.write("Windows Registry Editor Version 5.00\n\n[%s]\n\"Blob\"=hex:%s\n" %
                (ca_key(state), ",".join("%02x" % b for b in blob)))
    subprocess.run([WINE, "reg", "import", windows_path(reg)], env=wine_env(prefix), check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def distrust_ca(state, prefix):
    if os.path.exists(os.path.join(state, "ca.der")):
        subprocess.run([WINE, "reg", "delete", ca_key(state), "/f"], env=wine_env(prefix),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def stop_server(state):
    """Ends the server this fixture started; False when it had ended already."""
    try:
        with open(os.path.join(state, "pid")) as f:
            pid = int(f.read())
    except (OSError, ValueError):
        return True
    os.remove(os.path.join(state, "pid"))
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        return False
    return True


def wait_until_serving(state, server):
    port_file = os.path.join(state, "port")
    context = ssl.create_default_context(cafile=os.path.join(state, "ca.pem"))
    deadline = time.time() + 20
    while time.time() < deadline:
        if server.poll() is not None:
            sys.exit("https server ended at start, exit code %d" % server.returncode)
        if os.path.exists(port_file):
            with open(port_file) as f:
                port = int(f.read())
            try:
                with socket.create_connection(("127.0.0.1", port), timeout=2) as raw:
                    with context.wrap_socket(raw, server_hostname="localhost"):
                        return port
            except OSError:
                pass
        time.sleep(0.05)
    sys.exit("https server did not answer within 20 s")


def start(args):
    state = os.path.abspath(args.state)
    stop_server(state)
    os.makedirs(state, exist_ok=True)
    os.makedirs(args.root, exist_ok=True)
    for name in ("port", "silent-port", "server.log"):
        if os.path.exists(os.path.join(state, name)):
            os.remove(os.path.join(state, name))
    distrust_ca(state, args.prefix)
    make_certificates(state)
    trust_ca(state, args.prefix)
    server = subprocess.Popen(
        [sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "https_server.py"),
         "--root", args.root, "--cert", os.path.join(state, "server.pem"), "--key", os.path.join(state, "server.key"),
         "--port", str(args.port), "--port-file", os.path.join(state, "port"),
         "--log", os.path.join(state, "server.log"), "--silent-port-file", os.path.join(state, "silent-port")],
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=open(os.path.join(state, "server.err"), "w"),
        start_new_session=True)
    with open(os.path.join(state, "pid"), "w") as f:
        f.write(str(server.pid))
    port = wait_until_serving(state, server)
    print("https server on https://localhost:%d/ serving %s" % (port, args.root))


def stop(args):
    state = os.path.abspath(args.state)
    alive = stop_server(state)
    distrust_ca(state, args.prefix)
    if not alive:
        # The tests that needed it have failed for a reason of ours, not theirs.
        sys.exit("the https server had ended before the fixture stopped it; see server.err")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("command", choices=["start", "stop"])
    parser.add_argument("--state", required=True)
    parser.add_argument("--root")
    parser.add_argument("--port", type=int, default=0)
    # The prefix the tests run in: WINEPREFIX when set, as the Wine runner
    # of the build tree does, else the build tree's own.
    parser.add_argument("--default-prefix")
    args = parser.parse_args()
    args.prefix = os.environ.get("WINEPREFIX") or args.default_prefix
    if not args.prefix:
        sys.exit("no Wine prefix: give --default-prefix or set WINEPREFIX")
    if args.command == "start":
        if not args.root:
            sys.exit("start needs --root")
        start(args)
    else:
        stop(args)


if __name__ == "__main__":
    main()
