#!/usr/bin/env python3
"""A loopback HTTPS file server for the Windows tests.

Serves the files under --root on 127.0.0.1 (port --port, 0 for any free one)
with the certificate --cert/--key, writes the port it listens on to
--port-file and one line per request ("GET /path user-agent") to --log.

Query parameters shape an answer, so that tests can meet the network's
faults: ?cut=N announces the whole file but sends only its first N bytes and
then closes the connection; ?chunked=1 sends the file with chunked transfer
encoding (no Content-Length)."""
import argparse
import http.server
import os
import socket
import ssl
import threading
import urllib.parse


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
        if not target.startswith(root + os.sep) or not os.path.isfile(target):
            body = b"not found\n"
            self.send_response(404)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        with open(target, "rb") as f:
            data = f.read()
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
        if "cut" in query:
            self.end_headers()
            self.wfile.write(data[:int(query["cut"][0])])
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        self.end_headers()
        self.wfile.write(data)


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
        except (ssl.SSLError, OSError):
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
    args = parser.parse_args()
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server = Server(("127.0.0.1", args.port), context, args.root, args.log)
    with open(args.port_file + ".new", "w") as f:
        f.write("%d\n" % server.server_address[1])
    os.replace(args.port_file + ".new", args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
