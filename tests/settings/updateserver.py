#!/usr/bin/env python3
# A small update server for the tests: serves a folder on 127.0.0.1 at a
# port chosen by the system and prints "port N". Directory requests get the
# folder's static index.html. Beside a file, "<file>.redirect" (holding the
# new location) answers 302 with the file as body, and "<file>.short"
# announces 100 bytes more than it sends. Ends when its standard input
# closes. Paths are percent-decoded as a real web server decodes them.
import http.server
import os
import sys
import threading
import urllib.parse


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."

    def log_message(self, fmt, *args):
        pass

    def do_GET(self):
        path = os.path.normpath(urllib.parse.unquote(self.path.split("?", 1)[0])).lstrip("/")
        if path.startswith(".."):
            self.send_error(403)
            return
        full = os.path.join(self.root, path)
        if os.path.isdir(full):
            full = os.path.join(full, "index.html")
        if not os.path.isfile(full):
            self.send_error(404)
            return
        with open(full, "rb") as f:
            body = f.read()
        short = os.path.isfile(full + ".short")
        if os.path.isfile(full + ".redirect"):
            with open(full + ".redirect") as f:
                self.send_response(302)
                self.send_header("Location", f.read().strip())
        else:
            self.send_response(200)
        self.send_header("Content-Length", str(len(body) + (100 if short else 0)))
        self.end_headers()
        self.wfile.write(body)
        if short:
            self.wfile.flush()
            self.close_connection = True


def main():
    Handler.root = sys.argv[1]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    print("port", server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
