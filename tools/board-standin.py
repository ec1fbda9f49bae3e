#!/usr/bin/python3
"""Stands in for the machine's serial I/O board on a pseudo-terminal.

Usage: board-standin.py [--control FIFO] [--log FILE] [--idle WORD] [--gap MS]

Prints the terminal's device name first ("device /dev/pts/N"); point the
site setting serialPort at it. Takes the monitor's 6-byte command frames
(0x5F, command, low, high, checksum, 0xF5), answers every input poll
(command 2) with an 8-byte input report of the input word and the outputs
last set, and prints every change of the output word with a time stamp.
Outputs whose bit differs from --idle (default 0x3FF: the factory initial
states) are active; output 0 active withholds the clamp.

Commands, one per line on the control FIFO (or on standard input):
  on N / off N      input N high / low
  pulse N [MS]      input N high for MS milliseconds (default 300)
  word X            the whole input word (decimal or 0x...)
  silent / answer   stop answering the polls (the frames are still read and
                    the output changes still printed) / answer them again
  stats             one line on the polls since the start or the last reset
  reset             starts the poll figures again
  quit

Poll gaps: every gap between two polls over --gap ms (default 100) is
printed with the number of polls that came in the read that ended it and
how long this program's own loop had not run. The monitor sends a poll
every few ms whether or not it gets an answer, so a gap that ends with many
polls at once, or while this loop itself was stalled, is this program's
delay, not the monitor's.
"""
import argparse
import datetime
import os
import pty
import select
import sys
import termios
import time
import tty

ROLES = {0: "clamp", 1: "ejector", 2: "alarm"}


def stamp():
    return datetime.datetime.now().strftime("%H:%M:%S.%f")[:-3]


class PollFigures:
    BOUNDS = (20, 50, 100, 200, 500)

    def __init__(self):
        self.reset()

    def reset(self):
        self.polls = 0
        self.last = None
        self.largest = 0.0
        self.largest_monitor = 0.0
        self.buckets = [0] * (len(self.BOUNDS) + 1)

    def note(self, now, count, stalled):
        """count polls read at now; returns the gap before them (ms) or None."""
        gap = None
        if self.last is not None:
            gap = (now - self.last) * 1000.0
            self.largest = max(self.largest, gap)
            if not self.standin_late(gap, count, stalled):
                self.largest_monitor = max(self.largest_monitor, gap)
            i = 0
            while i < len(self.BOUNDS) and gap > self.BOUNDS[i]:
                i += 1
            self.buckets[i] += 1
        self.last = now
        self.polls += count
        return gap

    @staticmethod
    def standin_late(gap, count, stalled):
        # A poll comes every few ms: more than three in one read, or a gap
        # this loop spent mostly stalled, is the stand-in's own delay.
        return count > 3 or stalled >= gap / 2

    def line(self):
        names = ["<=%d" % b for b in self.BOUNDS] + [">%d" % self.BOUNDS[-1]]
        spread = " ".join("%s:%d" % (n, c) for n, c in zip(names, self.buckets))
        return "polls %d largest gap %.0f ms (monitor's own %.0f ms) gaps ms %s" % (
            self.polls, self.largest, self.largest_monitor, spread)


class Board:
    def __init__(self, idle, log):
        self.idle = idle
        self.log = log
        self.inputs = 0
        self.outputs = None
        self.pulse_ends = {}  # input -> time it goes low
        self.pending = b""
        self.figures = PollFigures()
        self.silent = False
        self.polled = False

    def say(self, text):
        line = "%s %s" % (stamp(), text)
        print(line, flush=True)
        if self.log:
            self.log.write(line + "\n")
            self.log.flush()

    def active(self, word):
        return [i for i in range(10) if ((word >> i) & 1) != ((self.idle >> i) & 1)]

    def describe(self, word):
        on = self.active(word)
        clamp = "clamp withheld" if 0 in on else "clamp released"
        names = ["%d(%s)" % (i, ROLES[i]) if i in ROLES else str(i) for i in on]
        return "outputs 0x%03X active [%s] %s" % (word, " ".join(names), clamp)

    def take(self, data):
        """Frames from the monitor; returns the bytes to answer and the
        number of polls among them."""
        self.pending += data
        answer = b""
        polls = 0
        while len(self.pending) >= 6:
            f = self.pending[:6]
            if f[0] != 0x5F or f[5] != 0xF5 or (f[0] + f[1] + f[2] + f[3]) & 0xFF != f[4]:
                self.pending = self.pending[1:]
                continue
            self.pending = self.pending[6:]
            command, value = f[1], f[2] | (f[3] << 8)
            if command == 1:
                if value != self.outputs:
                    old = self.outputs
                    self.outputs = value
                    changed = "" if old is None else " (changed %s)" % " ".join(
                        str(i) for i in range(10) if ((old ^ value) >> i) & 1)
                    self.say(self.describe(value) + changed)
            elif command == 2:
                polls += 1
                if self.silent:
                    continue
                echo = 0x3FF if self.outputs is None else self.outputs & 0x3FF
                body = bytes([0x5F, 2, self.inputs & 0xFF, self.inputs >> 8, echo & 0xFF, echo >> 8])
                answer += body + bytes([sum(body) & 0xFF, 0xF5])
        return answer, polls

    def set_input(self, n, high):
        before = self.inputs
        self.inputs = self.inputs | (1 << n) if high else self.inputs & ~(1 << n)
        if self.inputs != before:
            self.say("input %d %s (inputs 0x%03X)" % (n, "high" if high else "low", self.inputs))

    def command(self, line, now):
        parts = line.split()
        if not parts:
            return True
        try:
            if parts[0] == "quit":
                return False
            if parts[0] == "stats":
                self.say(self.figures.line())
            elif parts[0] == "reset":
                self.figures.reset()
                self.say("poll figures reset")
            elif parts[0] in ("on", "off"):
                self.set_input(int(parts[1]), parts[0] == "on")
            elif parts[0] == "pulse":
                n = int(parts[1])
                ms = int(parts[2]) if len(parts) > 2 else 300
                self.set_input(n, True)
                self.pulse_ends[n] = now + ms / 1000.0
            elif parts[0] in ("silent", "answer"):
                self.silent = parts[0] == "silent"
                self.say("polls %s" % ("not answered" if self.silent else "answered"))
            elif parts[0] == "word":
                self.inputs = int(parts[1], 0) & 0xFFFF
                self.say("inputs 0x%03X" % self.inputs)
            else:
                self.say("unknown command: %s" % line.strip())
        except (IndexError, ValueError):
            self.say("bad command: %s" % line.strip())
        return True


def main():
    ap = argparse.ArgumentParser(description="I/O board stand-in on a pseudo-terminal")
    ap.add_argument("--control", help="FIFO to read commands from (made when missing)")
    ap.add_argument("--log", help="file that also gets every printed line")
    ap.add_argument("--idle", default="0x3FF", help="output word with every output idle")
    ap.add_argument("--gap", type=float, default=100, help="poll gaps over this many ms are printed")
    args = ap.parse_args()

    master, slave = pty.openpty()
    tty.setraw(master)
    tty.setraw(slave)
    name = os.ttyname(slave)
    log = open(args.log, "a") if args.log else None
    board = Board(int(args.idle, 0), log)
    board.say("device %s" % name)

    if args.control:
        if not os.path.exists(args.control):
            os.mkfifo(args.control)
        # Opened for writing too, so the FIFO never reads as closed.
        control = os.open(args.control, os.O_RDWR | os.O_NONBLOCK)
    else:
        control = sys.stdin.fileno()
    buffered = b""
    running = True
    looked = time.monotonic()
    while running:
        now = time.monotonic()
        for n, end in list(board.pulse_ends.items()):
            if now >= end:
                del board.pulse_ends[n]
                board.set_input(n, False)
        ready, _, _ = select.select([master, control], [], [], 0.02)
        if master in ready:
            try:
                data = os.read(master, 4096)
            except OSError:
                data = b""
            read_at = time.monotonic()
            # Time since the last round beyond the select timeout: this loop
            # did not run.
            stalled = max(0.0, (read_at - looked - 0.02) * 1000.0)
            reply, polls = board.take(data)
            if reply:
                os.write(master, reply)
            if polls:
                if not board.polled:
                    board.polled = True
                    board.say("first poll")
                gap = board.figures.note(read_at, polls, stalled)
                if gap is not None and gap > args.gap:
                    whose = "stand-in late" if PollFigures.standin_late(gap, polls, stalled) else "monitor"
                    board.say("poll gap %.0f ms (%d polls in the read, stand-in stalled %.0f ms: %s)"
                              % (gap, polls, stalled, whose))
        if control in ready:
            chunk = os.read(control, 4096)
            if not chunk and control == sys.stdin.fileno():
                break
            buffered += chunk
            while b"\n" in buffered:
                line, buffered = buffered.split(b"\n", 1)
                if not board.command(line.decode("utf-8", "replace"), time.monotonic()):
                    running = False
        looked = time.monotonic()
    termios.tcflush(master, termios.TCIOFLUSH)


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        pass
