#!/usr/bin/python3
"""A web server that answers news requests with bodies no feed should have.

Listens on 127.0.0.1, prints "PORT <n>" once listening, and exits by itself
after --lifetime seconds (default 60), so a test that dies leaves nothing
behind. Every route begins like a feed ("<rss><channel>") and then:

  GET /flood/<MiB>   announces <MiB> MiB with Content-Length and sends them
  GET /flood-nolength/<MiB>
                     sends <MiB> MiB without a length (the connection closes
                     at the end)
  GET /endless       a chunked body that never ends
  GET /gzip-bomb     Content-Encoding gzip: up to 4 MB of gzip (no length)
                     that inflates to about 4 GB of blanks
  GET /small         a small, complete feed with Content-Encoding gzip
  GET /stall-headers/<anything>
                     reads the request and answers nothing
  GET /stall-body/<anything>
                     announces 1 MiB, sends the first 4 KiB and no more

The two stalls print "STALL <route> <path>" once stalled and
"HANGUP <route> <path> <ms>" when the client closes the connection, <ms>
after the stall began; they give up after --lifetime. A second listening
socket whose queue is kept full never completes a connection (the client's
connect waits); its port is printed as "CONNECT-STALL-PORT <n>" after the
"PORT" line.

Each response stops when the client hangs up.
"""

import argparse
import os
import select
import socket
import sys
import threading
import time
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

HEAD = b"<rss><channel>"
CHUNK = b" " * 65536
SMALL = b"<rss><channel><item><title>Small</title></item></channel></rss>"
LIFETIME = 60.0
PRINT_LOCK = threading.Lock()


def say(line):
    with PRINT_LOCK:
        sys.stdout.write(line + "\n")
        sys.stdout.flush()


def connect_stall_socket():
    """A listening socket that completes no more connections: its accept
    queue (one entry for a backlog of 0) is taken by connections of its own
    that are never accepted, so the kernel drops further SYNs."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(0)
    port = listener.getsockname()[1]
    fillers = []
    for _ in range(3):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.setblocking(False)
        try:
            s.connect(("127.0.0.1", port))
        except BlockingIOError:
            pass
        fillers.append(s)
    return listener, fillers


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def start(self, headers):
        self.send_response(200)
        self.send_header("Content-Type", "text/xml")
        for k, v in headers.items():
            self.send_header(k, v)
        self.end_headers()

    def stall(self, route):
        """Holds the connection until the client closes it (or the server's
        lifetime ends), telling when it began and when the client went."""
        say("STALL %s %s" % (route, self.path))
        began = time.monotonic()
        conn = self.connection
        while time.monotonic() - began < LIFETIME:
            readable, _, _ = select.select([conn], [], [], 0.05)
            if not readable:
                continue
            try:
                if conn.recv(1, socket.MSG_PEEK) == b"":
                    break
            except OSError:
                break
            conn.recv(65536)  # anything more the client sends is dropped
        say("HANGUP %s %s %d" % (route, self.path, (time.monotonic() - began) * 1000))

    def send_blanks(self, total, write):
        sent = 0
        while sent < total:
            part = CHUNK[: min(len(CHUNK), total - sent)]
            write(part)
            sent += len(part)

    def do_GET(self):
        try:
            self.route()
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client gave up, as it should
        self.close_connection = True

    def route(self):
        parts = self.path.strip("/").split("/")
        if parts[0] == "flood" and len(parts) == 2:
            total = int(parts[1]) * 1024 * 1024
            self.start({"Content-Length": str(total)})
            self.wfile.write(HEAD)
            self.send_blanks(total - len(HEAD), self.wfile.write)
        elif parts[0] == "flood-nolength" and len(parts) == 2:
            self.start({"Connection": "close"})
            self.wfile.write(HEAD)
            self.send_blanks(int(parts[1]) * 1024 * 1024, self.wfile.write)
        elif parts[0] == "endless":
            self.start({"Transfer-Encoding": "chunked"})
            chunk = b"%x\r\n%s\r\n" % (len(CHUNK), CHUNK)
            self.wfile.write(b"%x\r\n%s\r\n" % (len(HEAD), HEAD))
            while True:
                self.wfile.write(chunk)
        elif parts[0] == "gzip-bomb":
            self.start({"Content-Encoding": "gzip", "Connection": "close"})
            packer = zlib.compressobj(9, zlib.DEFLATED, 31)
            sent = 0
            out = packer.compress(HEAD)
            while sent < 4 * 1000 * 1000:
                out += packer.compress(bytes(1 << 20).replace(b"\0", b" "))
                if out:
                    self.wfile.write(out)
                    sent += len(out)
                    out = b""
            self.wfile.write(packer.flush())
        elif parts[0] == "stall-headers":
            self.stall("headers")
        elif parts[0] == "stall-body":
            self.start({"Content-Length": str(1024 * 1024)})
            self.wfile.write(HEAD + b" " * (4096 - len(HEAD)))
            self.wfile.flush()
            self.stall("body")
        elif parts[0] == "small":
            packer = zlib.compressobj(9, zlib.DEFLATED, 31)
            body = packer.compress(SMALL) + packer.flush()
            self.start({"Content-Encoding": "gzip", "Content-Length": str(len(body))})
            self.wfile.write(body)
        else:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--lifetime", type=float, default=60)
    args = ap.parse_args()
    global LIFETIME
    LIFETIME = args.lifetime
    httpd = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    httpd.daemon_threads = True
    timer = threading.Timer(args.lifetime, lambda: os._exit(0))
    timer.daemon = True
    timer.start()
    stall_listener, fillers = connect_stall_socket()
    say("PORT %d" % httpd.server_address[1])
    say("CONNECT-STALL-PORT %d" % stall_listener.getsockname()[1])
    httpd.serve_forever()


if __name__ == "__main__":
    main()
