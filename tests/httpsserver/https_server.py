#!/usr/bin/env python3
"""A loopback HTTPS file server for the Windows tests.

Serves the files under --root on 127.0.0.1 (port --port, 0 for any free one)
with the certificate --cert/--key, writes the port it listens on to
--port-file and one line per request ("GET /path user-agent") to --log, and
one line per failed TLS handshake ("TLS handshake failed: reason").

Query parameters shape an answer, so that tests can meet the network's
faults: ?cut=N announces the whole file but sends only its first N bytes and
then closes the connection; ?chunked=1 sends the file with chunked transfer
encoding (no Content-Length); ?hold=N announces the whole file, sends its
first N bytes and then nothing more while the client stays; ?hold=headers
sends nothing at all after the request; ?trickle=MS sends the whole answer,
headers included, one byte every MS milliseconds; ?redirect=URL answers 302
with that Location. A file NAME.query beside a served file NAME supplies
these parameters when the request has none, so that a test can change how a
fixed address answers. With --silent-port-file, a second port accepts
connections and never sends a byte (no TLS handshake either)."""
import argparse
import http.server
import os
import select
import socket
import ssl
import threading
import time
import urllib.parse

# A held connection is let go after this long even if the client stays.
HOLD_LIMIT_S = 600


def hold(connection):
    """Sends nothing more and returns once the client has gone."""
    deadline = time.time() + HOLD_LIMIT_S
    while time.time() < deadline:
        readable, _, _ = select.select([connection], [], [], 0.5)
        if readable:
            try:
                if not connection.recv(4096):
                    return
            except (OSError, ssl.SSLError):
                return


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        with self.server.log_lock, open(self.server.log_path, "a") as log:
            log.write("GET %s %s\n" % (self.path, self.headers.get("User-Agent", "")))
        root = self.server.root
        target = os.path.realpath(os.path.join(root, urllib.parse.unquote(url.path).lstrip("/")))
        if not query and target.startswith(root + os.sep) and os.path.isfile(target + ".query"):
            with open(target + ".query") as f:
                query = urllib.parse.parse_qs(f.read().strip())
        if query.get("hold") == ["headers"]:
            hold(self.connection)
            self.close_connection = True
            return
        if "redirect" in query:
            self.send_response(302)
            self.send_header("Location", query["redirect"][0])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if not target.startswith(root + os.sep) or not os.path.isfile(target):
            body = b"not found\n"
            self.send_response(404)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        with open(target, "rb") as f:
            data = f.read()
        if "trickle" in query:
            self.trickle(data, int(query["trickle"][0]) / 1000.0)
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if "chunked" in query:
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for start in range(0, len(data), 10000):
                piece = data[start:start + 10000]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            self.wfile.write(b"0\r\n\r\n")
            return
        self.send_header("Content-Length", str(len(data)))
        if "hold" in query:
            self.end_headers()
            self.wfile.write(data[:int(query["hold"][0])])
            self.wfile.flush()
            hold(self.connection)
            self.close_connection = True
            return
        if "cut" in query:
            self.end_headers()
            self.wfile.write(data[:int(query["cut"][0])])
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        self.end_headers()
        self.wfile.write(data)

    def trickle(self, data, interval):
        answer = (b"HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: %d\r\n\r\n"
                  % len(data)) + data
        self.close_connection = True
        deadline = time.time() + HOLD_LIMIT_S
        for i in range(len(answer)):
            if time.time() > deadline:
                return
            try:
                self.wfile.write(answer[i:i + 1])
                self.wfile.flush()
            except (OSError, ssl.SSLError):
                return
            # The client may give up meanwhile; then stop at once.
            readable, _, _ = select.select([self.connection], [], [], interval)
            if readable:
                try:
                    if not self.connection.recv(4096):
                        return
                except (OSError, ssl.SSLError):
                    return


def serve_silently(listener):
    """Accepts connections and never answers; each is closed once its client goes."""
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=lambda c=connection: (hold(c), c.close()), daemon=True).start()


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, address, context, root, log_path):
        super().__init__(address, Handler)
        self.context = context
        self.root = os.path.realpath(root)
        self.log_path = log_path
        self.log_lock = threading.Lock()

    # The TLS handshake runs on the request's thread, so that a client that
    # stalls or refuses the certificate holds up nobody else.
    def finish_request(self, request, client_address):
        try:
            tls = self.context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError) as error:
            # A client that refuses the certificate ends here: say so, since
            # the client itself sees only "secure channel error".
            with self.log_lock, open(self.log_path, "a") as log:
                log.write("TLS handshake failed: %s\n" % error)
            return
        try:
            super().finish_request(tls, client_address)
        finally:
            try:
                tls.close()
            except OSError:
                pass

    def handle_error(self, request, client_address):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--silent-port-file")
    args = parser.parse_args()
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server = Server(("127.0.0.1", args.port), context, args.root, args.log)
    with open(args.port_file + ".new", "w") as f:
        f.write("%d\n" % server.server_address[1])
    if args.silent_port_file:
        silent = socket.create_server(("127.0.0.1", 0))
        with open(args.silent_port_file + ".new", "w") as f:
            f.write("%d\n" % silent.getsockname()[1])
        os.replace(args.silent_port_file + ".new", args.silent_port_file)
        threading.Thread(target=serve_silently, args=(silent,), daemon=True).start()
    os.replace(args.port_file + ".new", args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
