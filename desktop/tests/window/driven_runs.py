#!/usr/bin/env python3
"""Driven runs of the velnor program on a virtual display: the control channel
and the tour script, checked from their reply lines and their pictures; and
recorded runs stopped by SIGTERM (also through the headless re-run under
xvfb-run) and killed by SIGKILL, checked from their lines, their log and the
video left under its name.

Usage: driven_runs.py control|tour|stop VELNOR SOURCE_DIR
"""
import json
import os
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def png_picture(path):
    """Width, height and the number of distinct scanline bytes of a PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(path + " is not a PNG file")
    width, height = struct.unpack(">II", data[16:24])
    pos, idat = 8, b""
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        if kind == b"IDAT":
            idat += data[pos + 8:pos + 8 + length]
        pos += 12 + length
    raw = zlib.decompress(idat)
    return width, height, len(set(raw))


def check_picture(path, width, height):
    if not os.path.isfile(path):
        fail(path + " was not written")
    w, h, distinct = png_picture(path)
    if (w, h) != (width, height):
        fail("%s is %dx%d, not %dx%d" % (path, w, h, width, height))
    # A window drawn with text and figures has many colours; a blank or
    # uniform picture has a handful.
    if distinct < 32:
        fail("%s looks blank (%d distinct bytes)" % (path, distinct))


def run(args, stdin_text=""):
    done = subprocess.run(args, input=stdin_text, capture_output=True, text=True, timeout=280)
    lines = [json.loads(l) for l in done.stdout.splitlines() if l.strip()]
    return done.returncode, lines, done.stderr


def control(velnor, out):
    steps = ("open differential_equations/radiometric_age\nset T 5730\nset p 0.25\n"
             "compute\nscreenshot a.png\n")
    status, lines, err = run([velnor, "--control", "--headless", "--out", out], steps)
    if status != 0:
        fail("the control run ended with %d: %s" % (status, err))
    if len(lines) != 5:
        fail("%d reply lines, not 5: %s" % (len(lines), lines))
    for i, line in enumerate(lines, 1):
        if line.get("step") != i or line.get("ok") is not True or "state" not in line:
            fail("reply %d: %s" % (i, json.dumps(line)[:300]))
    answer = lines[3]["state"].get("answer") or {}
    values = [v.get("value") for v in answer.get("values", [])]
    if "11460" not in values:
        fail("the answer 11460 is not in the snapshot: " + json.dumps(answer)[:300])
    if lines[4].get("file") != os.path.join(out, "a.png"):
        fail("the screenshot reply names " + str(lines[4].get("file")))
    check_picture(os.path.join(out, "a.png"), lines[4]["width"], lines[4]["height"])


def tour(velnor, source, out):
    script = os.path.join(source, "tests", "tour.json")
    status, lines, err = run([velnor, "--script", script, "--headless", "--out", out])
    if not lines:
        fail("no reply lines: " + err)
    last = lines[-1]
    if status != 0 or last.get("done") is not True or last.get("ok") is not True:
        fail("the tour ended with %d and %s; %s" % (status, json.dumps(last), err))
    if last.get("steps") != len(lines) - 1:
        fail("the tour replied %d steps of %s" % (len(lines) - 1, last.get("steps")))
    shots = [l for l in lines if l.get("action", "").startswith("screenshot")]
    if len(shots) < 7:
        fail("%d screenshots, not 7" % len(shots))
    for shot in shots:
        check_picture(shot["file"], shot["width"], shot["height"])
    with open(os.path.join(out, "tour", "state.json")) as f:
        if json.load(f).get("view") != "capability":
            fail("the tour's state file shows no capability")


def video_seconds(path):
    """The duration ffprobe reads from a video file, or None."""
    done = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration",
                           "-of", "csv=p=0", path], capture_output=True, text=True, timeout=60)
    try:
        return float(done.stdout.strip())
    except ValueError:
        return None


def recorded_run(velnor, out, env, sig, headless=False):
    """Starts a recorded script run, sends sig once three steps have replied,
    and gives its status and reply lines."""
    script = os.path.join(out, "long.json")
    steps = []
    for i in range(40):
        steps += ["theme dark", "theme light"]
    with open(script, "w") as f:
        json.dump({"size": "800x600", "record": "v.mp4", "steps": steps}, f)
    args = [velnor, "--script", script, "--out", out] + (["--headless"] if headless else [])
    child = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True, env=env)
    lines = []
    deadline = time.time() + 240
    for raw in child.stdout:
        if raw.strip():
            lines.append(json.loads(raw))
        if len(lines) == 3:
            child.send_signal(sig)
        if time.time() > deadline:
            child.kill()
            fail("the run did not end")
    err = child.stderr.read()
    status = child.wait(timeout=240)
    if len(lines) < 3:
        fail("the run ended before it was stopped: %s" % err)
    return status, lines, err


def stop(velnor, out):
    data = os.path.join(out, "data")
    env = dict(os.environ, XDG_DATA_HOME=data)
    video = os.path.join(out, "v.mp4")
    with open(video, "wb") as f:
        f.write(b"an earlier recording")

    # SIGTERM: the run ends as at the end of its steps; the recording is
    # finished and put in place of the earlier one; the log says so.
    for headless in (False, True):
        run_env = dict(env)
        if headless:
            # No display: the run starts itself again under xvfb-run, and the
            # signal sent to the first program is passed on.
            run_env.pop("DISPLAY", None)
            run_env.pop("WAYLAND_DISPLAY", None)
        status, lines, err = recorded_run(velnor, out, run_env, signal.SIGTERM, headless)
        what = "SIGTERM%s" % (" (headless)" if headless else "")
        if status != 1:
            fail("%s: the run ended with %d: %s" % (what, status, err))
        stops = [l for l in lines if l.get("action") == "record stop"]
        if len(stops) != 1 or stops[0].get("ok") is not True:
            fail("%s: no good record stop line: %s" % (what, json.dumps(lines[-3:])))
        if lines[-1] != {"done": True, "steps": lines[-1].get("steps"), "ok": False}:
            fail("%s: the last line is %s" % (what, json.dumps(lines[-1])))
        seconds = video_seconds(video)
        recorded = stops[0]["recording"]["seconds"]
        if seconds is None or abs(seconds - recorded) > 0.2:
            fail("%s: v.mp4 lasts %s s, the recording %s s" % (what, seconds, recorded))
        if os.path.exists(os.path.join(out, "v.part.mp4")):
            fail("%s: the encoder's file was left behind" % what)
        with open(os.path.join(data, "velnor", "velnor.log")) as f:
            if "stopped by SIGTERM" not in f.read():
                fail("%s: the log does not say the run was stopped" % what)

    # SIGKILL: nothing can be finished; the video of the earlier run stays.
    with open(video, "rb") as f:
        earlier = f.read()
    status, lines, err = recorded_run(velnor, out, env, signal.SIGKILL)
    if status != -signal.SIGKILL:
        fail("SIGKILL: the run ended with %d" % status)
    time.sleep(2)  # the encoder, left alone, ends with its input
    with open(video, "rb") as f:
        if f.read() != earlier:
            fail("SIGKILL: the earlier video was changed")


def main():
    which, velnor, source = sys.argv[1], sys.argv[2], sys.argv[3]
    with tempfile.TemporaryDirectory(prefix="velnor-driven-") as out:
        if which == "control":
            control(velnor, out)
        elif which == "stop":
            stop(velnor, out)
        else:
            tour(velnor, source, out)
    print("ok")


if __name__ == "__main__":
    main()
