#!/usr/bin/python3
"""Stands in for the local IoT program: a WebSocket server on 127.0.0.1.

Usage: publish_wsserver.py PORT [MODE]
Writes one JSON line per event on stdout: listening, connect, text (data),
ping (data), close (code). Pings are answered the way MODE says:
  fresh     pong {"time": now (UTC, ISO 8601), "belong": 1, "status": 0}
  stale     the same with a time 60 s in the past
  negative  the same with status -2
  echo      the ping's own payload (what a plain server does)
  silent    no answer at all
  oversize  answers like fresh, and sends a 100 kB text right after connecting
  drop      closes every connection right after the opening handshake
  halfframe answers like fresh, but the first connection gets the start of a
            text frame and then its TCP connection closes (a peer ending
            mid-frame)
"""
import asyncio
import datetime
import json
import sys

import websockets
from websockets.legacy.server import WebSocketServerProtocol, serve

PORT = int(sys.argv[1])
MODE = sys.argv[2] if len(sys.argv) > 2 else "fresh"
CONNECTIONS = 0


def log(**fields):
    print(json.dumps(fields), flush=True)


class AnsweringProtocol(WebSocketServerProtocol):
    # The library calls pong() to answer every ping it receives.
    async def pong(self, data=b""):
        log(event="ping", data=bytes(data).decode("utf-8", "replace"))
        if MODE == "silent":
            return
        if MODE == "echo":
            await super().pong(data)
            return
        now = datetime.datetime.now(datetime.timezone.utc)
        if MODE == "stale":
            now -= datetime.timedelta(seconds=60)
        status = -2 if MODE == "negative" else 0
        body = {"time": now.strftime("%Y-%m-%dT%H:%M:%SZ"), "belong": 1, "status": status}
        await super().pong(json.dumps(body).encode())


async def handler(ws, path=None):
    global CONNECTIONS
    CONNECTIONS += 1
    log(event="connect")
    if MODE == "halfframe" and CONNECTIONS == 1:
        # FIN text frame announcing 60000 bytes (more than the answers to
        # the monitor's pings meanwhile), of which 10 come.
        ws.transport.write(bytes([0x81, 126, 0xEA, 0x60]) + b"x" * 10)
        # Long enough for the monitor to have read the part.
        await asyncio.sleep(0.5)
        ws.transport.close()
    if MODE == "oversize":
        await ws.send("x" * 100000)
    if MODE == "drop":
        await ws.close(1011)
    try:
        async for message in ws:
            log(event="text", data=message)
    except websockets.ConnectionClosed:
        pass
    log(event="close", code=ws.close_code)


async def main():
    async with serve(handler, "127.0.0.1", PORT, create_protocol=AnsweringProtocol,
                     ping_interval=None):
        log(event="listening")
        await asyncio.Future()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        pass
