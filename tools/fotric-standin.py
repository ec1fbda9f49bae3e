#!/usr/bin/python3
"""A Fotric thermal camera stand-in on one host: its HTTP interface and its
raw stream (the framed protocol of camera/fotricstream.cpp), for the tests
and for showing the monitor without a camera.

    fotric-standin.py [--config FILE] [--host H] [--rest-port P] [--stream-port P]

Prints "ports <rest> <stream>" once both listen, then one line per request:
"REQ <method> <path> <body length>". Object values are measured on the
stand-in's own picture unless the configuration fixes them.
"""
import argparse
import base64
import json
import math
import socketserver
import struct
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

DEFAULTS = {
    "w": 640, "h": 480,
    "boot_id": "standin-1",
    "lut_id": 3,
    # raw code -> degrees C
    "lut": [[4000, 10.0], [8000, 30.0], [12000, 60.0], [16000, 100.0], [20000, 150.0]],
    "jconfig": {"rh": 0.5, "distance": 0.0, "ambient-t": 25, "reflect-t": 25, "emissivity": 1.0},
    "max_packet": 0,
    "fps": 10,
    "bad_first_frame": False,
    "auth": "",          # "user:password" demands basic authorisation
    "replies": {},       # path (with query) -> {"status": n, "body": text}
    "objects": {},       # "points/P2" -> fixed value reply
    "hot": [0.5, 0.45, 0.12, 9000],  # centre x, y (fractions), radius (fraction of width), code rise
    "base": 6500,
}


def log(*words):
    sys.stdout.write(" ".join(str(w) for w in words) + "\n")
    sys.stdout.flush()


class Camera:
    def __init__(self, config):
        self.c = dict(DEFAULTS)
        self.c.update(config)
        self.w, self.h = int(self.c["w"]), int(self.c["h"])
        self.objects = {}
        self.lock = threading.Lock()
        self.frame = self.make_frame()

    def make_frame(self):
        w, h = self.w, self.h
        cx, cy, r, rise = self.c["hot"]
        cx, cy, r = cx * w, cy * h, max(1.0, r * w)
        gx = [math.exp(-((x - cx) ** 2) / (2 * r * r)) for x in range(w)]
        gy = [math.exp(-((y - cy) ** 2) / (2 * r * r)) for y in range(h)]
        base = int(self.c["base"])
        codes = []
        for y in range(h):
            row_rise = rise * gy[y]
            slope = base + (y * 600) // max(1, h)
            codes.extend(min(65535, int(slope + row_rise * g)) for g in gx)
        self.codes = codes
        return struct.pack("<%dH" % len(codes), *codes)

    def temperature(self, code):
        pts = self.c["lut"]
        if code <= pts[0][0]:
            return pts[0][1]
        for (r0, t0), (r1, t1) in zip(pts, pts[1:]):
            if code <= r1:
                return t0 + (code - r0) * (t1 - t0) / (r1 - r0)
        return pts[-1][1]

    def code_at(self, x, y):
        x = min(max(int(x), 0), self.w - 1)
        y = min(max(int(y), 0), self.h - 1)
        return self.codes[y * self.w + x]

    def measure(self, kind, label):
        key = kind + "/" + label
        if key in self.c["objects"]:
            return self.c["objects"][key]
        with self.lock:
            obj = self.objects.get(key)
        if obj is None:
            return None
        if kind == "points":
            pos = obj.get("pos", {})
            return {"t": round(self.temperature(self.code_at(pos.get("x", 0), pos.get("y", 0))), 2)}
        xs = [p.get("x", 0) for p in obj.get("polygon", [])] or [0]
        ys = [p.get("y", 0) for p in obj.get("polygon", [])] or [0]
        x0, x1 = max(0, int(min(xs))), min(self.w - 1, int(max(xs)))
        y0, y1 = max(0, int(min(ys))), min(self.h - 1, int(max(ys)))
        temps = [self.temperature(self.codes[y * self.w + x])
                 for y in range(y0, y1 + 1, max(1, (y1 - y0) // 64))
                 for x in range(x0, x1 + 1, max(1, (x1 - x0) // 64))]
        return {"avg": {"t": round(sum(temps) / len(temps), 2)},
                "max": {"t": round(max(temps), 2)},
                "min": {"t": round(min(temps), 2)}}


def make_http_handler(cam):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def reply(self, status, value=None, raw=None):
            body = raw.encode() if raw is not None else (json.dumps(value).encode() if value is not None else b"")
            self.send_response(status)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(body)
            self.close_connection = True

        def handle_any(self, method):
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length) if length else b""
            log("REQ", method, self.path, len(body))
            if cam.c["auth"]:
                want = "Basic " + base64.b64encode(cam.c["auth"].encode()).decode()
                if self.headers.get("Authorization") != want:
                    return self.reply(401, {"error": "unauthorised"})
            fixed = cam.c["replies"].get(self.path)
            if fixed is not None:
                return self.reply(fixed.get("status", 200), raw=fixed.get("body", ""))
            path, _, query = self.path.partition("?")
            c = cam.c
            if method == "GET":
                if path == "/sensor/dimension":
                    return self.reply(200, {"w": cam.w, "h": cam.h})
                if path == "/admin/boot-id":
                    return self.reply(200, c["boot_id"])
                if path == "/sensor/lut":
                    return self.reply(200, c["lut_id"])
                if path == "/sensor/luts/%d" % c["lut_id"] and query == "list":
                    return self.reply(200, [{"r": r, "t": t} for r, t in c["lut"]])
                if path == "/isp/instrument/jconfig":
                    return self.reply(200, c["jconfig"])
                if path == "/stream/video/raw":
                    return self.reply(200, {"max-packet-size": c["max_packet"] or cam.w * cam.h * 2})
                if path.startswith("/isp/instrument/objects/") and query == "value":
                    kind, _, label = path[len("/isp/instrument/objects/"):].rstrip("/").partition("/")
                    value = cam.measure(kind, label)
                    return self.reply(200, value) if value is not None else self.reply(404, {"error": "no object"})
                return self.reply(404, {"error": "unknown"})
            try:
                value = json.loads(body.decode() or "null")
            except ValueError:
                return self.reply(400, {"error": "bad json"})
            if method == "PUT" and path == "/isp/instrument/jconfig" and isinstance(value, dict):
                c["jconfig"] = value
                return self.reply(200, value)
            if method == "PUT" and path.startswith("/isp/instrument/objects/"):
                kind, _, label = path[len("/isp/instrument/objects/"):].partition("/")
                with cam.lock:
                    cam.objects[kind + "/" + label] = value
                return self.reply(200, value)
            if path in ("/sensor/cali-mode", "/sensor/cali", "/isp/instrument/jconfig"):
                return self.reply(200, value)
            return self.reply(404, {"error": "unknown"})

        def do_GET(self):
            self.handle_any("GET")

        def do_PUT(self):
            self.handle_any("PUT")

        def do_POST(self):
            self.handle_any("POST")

    return Handler


def make_stream_handler(cam):
    class Stream(socketserver.BaseRequestHandler):
        def handle(self):
            line = b""
            while not line.endswith(b"\n") and len(line) < 256:
                part = self.request.recv(1)
                if not part:
                    return
                line += part
            log("STREAM", line.decode(errors="replace").strip())
            header = struct.pack("<4sIII", b"FRAW", cam.w, cam.h, len(cam.frame))
            period = 1.0 / max(1, cam.c["fps"])
            try:
                if cam.c["bad_first_frame"]:
                    bad = struct.pack("<%dH" % (cam.w * 2), *([1000] * (cam.w * 2)))
                    self.request.sendall(struct.pack("<4sIII", b"FRAW", cam.w, 2, len(bad)) + bad)
                while True:
                    self.request.sendall(header + cam.frame)
                    time.sleep(period)
            except OSError:
                return

    return Stream


class Server(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True


class Http(ThreadingHTTPServer):
    allow_reuse_address = True
    daemon_threads = True


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--config")
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--rest-port", type=int, default=0)
    ap.add_argument("--stream-port", type=int, default=0)
    a = ap.parse_args()
    config = {}
    if a.config:
        with open(a.config) as f:
            config = json.load(f)
    cam = Camera(config)
    http = Http((a.host, a.rest_port), make_http_handler(cam))
    stream = Server((a.host, a.stream_port), make_stream_handler(cam))
    threading.Thread(target=stream.serve_forever, daemon=True).start()
    log("ports", http.server_address[1], stream.server_address[1])
    try:
        http.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
