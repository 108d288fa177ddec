#!/usr/bin/env python3
"""Driven runs of the velnor program on a virtual display: the control channel
and the tour script, checked from their reply lines and their pictures; and
recorded runs stopped by SIGTERM (also through the headless re-run under
xvfb-run) and killed by SIGKILL, checked from their lines, their log and the
video left under its name. On Vulkan the runs go through the Khronos
validation layer when it is installed, and any validation error fails them.

Usage: driven_runs.py control|tour|figures|stop VELNOR SOURCE_DIR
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


def png_rows(path):
    """Width, height and the RGB(A) rows of an 8-bit PNG, filters undone."""
    with open(path, "rb") as f:
        data = f.read()
    width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
    if depth != 8 or colour not in (2, 6):
        fail("%s is not 8-bit RGB or RGBA" % path)
    bpp = 3 if colour == 2 else 4
    pos, idat = 8, b""
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        if data[pos + 4:pos + 8] == b"IDAT":
            idat += data[pos + 8:pos + 8 + length]
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, bpp, rows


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


VALIDATION_LAYER = "/usr/share/vulkan/explicit_layer.d/VkLayer_khronos_validation.json"


def validation_env(folder):
    """The environment of a run whose Vulkan calls the Khronos validation layer
    checks, writing its errors into folder/validation.txt; the plain
    environment when the layer is not installed or VELNOR_VULKAN_VALIDATION=0."""
    env = dict(os.environ)
    if env.get("VELNOR_VULKAN_VALIDATION") == "0" or not os.path.isfile(VALIDATION_LAYER):
        return env
    settings = os.path.join(folder, "vk_layer_settings.txt")
    with open(settings, "w") as f:
        f.write("khronos_validation.report_flags = error\n"
                "khronos_validation.debug_action = VK_DBG_LAYER_ACTION_LOG_MSG\n"
                "khronos_validation.log_filename = %s\n" % os.path.join(folder, "validation.txt"))
    env["VK_INSTANCE_LAYERS"] = "VK_LAYER_KHRONOS_validation"
    env["VK_LAYER_SETTINGS_PATH"] = settings
    return env


def check_validation(folder):
    log = os.path.join(folder, "validation.txt")
    if not os.path.isfile(log):
        return
    with open(log, errors="replace") as f:
        errors = [l.strip() for l in f if "Validation Error" in l]
    if errors:
        fail("%d Vulkan validation errors, the first: %s" % (len(errors), errors[0][:600]))


# The longest a run may take: a bound for a run that hangs, below the test's
# own limit (30 minutes), far beyond a run on a machine whose cores are busy.
RUN_LIMIT = 1700


def run(args, stdin_text=""):
    out = args[args.index("--out") + 1]
    done = subprocess.run(args, input=stdin_text, capture_output=True, text=True,
                          timeout=RUN_LIMIT,
                          env=validation_env(out))
    lines = [json.loads(l) for l in done.stdout.splitlines() if l.strip()]
    check_validation(out)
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


# The end of the caption of a figure drawn with fewer solutions than asked,
# to keep within its time; the window draws it again in full once idle.
SIMPLIFIED = "Drawn with fewer solutions to keep the window quick"


def figure_shot(velnor, out, renderer):
    """The first figure of radiometric_age as a control run on `renderer`
    saves it (the screenshot of its region). The window is idle only once
    every figure is drawn in full: a figure drawn with less to keep within its
    time (as on a busy machine) is drawn again first, and that full drawing
    is the one compared."""
    folder = os.path.join(out, renderer)
    os.makedirs(folder)
    steps = ("open differential_equations/radiometric_age\nwait idle\n"
             "screenshot fig.png figure:1\n")
    status, lines, err = run([velnor, "--control", "--headless", "--renderer", renderer,
                              "--out", folder], steps)
    if status != 0 or len(lines) != 3 or not all(l.get("ok") for l in lines):
        fail("the figure run on %s: %d %s %s" % (renderer, status, json.dumps(lines)[:400], err))
    if lines[2].get("renderer") != renderer:
        fail("the figure run asked for %s drew on %s" % (renderer, lines[2].get("renderer")))
    for line in lines[1:]:
        figures = (line.get("state") or {}).get("figures") or {}
        for item in figures.get("items", []):
            if SIMPLIFIED in item.get("caption", ""):
                fail("the figure run on %s replied to %s with figure %s not yet drawn in full"
                     % (renderer, line.get("action"), item.get("index")))
    return png_rows(lines[2]["file"])


def figures(velnor, out):
    """The "gl" renderer draws a figure with the pixels of "opengl", not the
    line "This figure could not be drawn."."""
    gl = figure_shot(velnor, out, "gl")
    opengl = figure_shot(velnor, out, "opengl")
    if gl[:3] != opengl[:3]:
        fail("the figure is %s on gl and %s on opengl" % (gl[:3], opengl[:3]))
    width, height, bpp, rows = gl
    differ = 0
    for a, b in zip(rows, opengl[3]):
        for x in range(width):
            if any(abs(a[x * bpp + c] - b[x * bpp + c]) > 8 for c in range(3)):
                differ += 1
    if differ > width * height // 200:
        fail("%d of %d pixels of the figure differ between gl and opengl" % (differ, width * height))
    # A plot puts ink (pixels far from the card's fill) over much of its area;
    # the failure line leaves the card almost empty.
    fill = rows[height // 2][4 * bpp:4 * bpp + 3]
    ink = sum(1 for row in rows for x in range(width)
              if sum(abs(row[x * bpp + c] - fill[c]) for c in range(3)) > 60)
    if ink < width * height // 50:
        fail("the figure on gl has almost no ink (%d of %d pixels)" % (ink, width * height))


def video_seconds(path):
    """The duration ffprobe reads from a video file, or None."""
    done = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration",
                           "-of", "csv=p=0", path], capture_output=True, text=True, timeout=60)
    try:
        return float(done.stdout.strip())
    except ValueError:
        return None


def processes_gone(matches, limit):
    """Waits until no process whose arguments match is left (at most limit
    seconds); whether none is."""
    deadline = time.time() + limit
    while True:
        left = []
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                with open("/proc/%s/cmdline" % pid, "rb") as f:
                    args = [a.decode(errors="replace") for a in f.read().split(b"\0") if a]
                with open("/proc/%s/stat" % pid) as f:
                    state = f.read().rsplit(")", 1)[1].split()[0]
            except (OSError, IndexError):
                continue
            if state != "Z" and matches(args):
                left.append(pid)
        if not left:
            return True
        if time.time() > deadline:
            return False
        time.sleep(0.05)


def recorded_run(velnor, out, env, sig, headless=False):
    """Starts a recorded script run, sends sig once three steps have replied,
    and gives its status and reply lines."""
    script = os.path.join(out, "long.json")
    steps = []
    for i in range(40):
        steps += ["theme dark", "theme light"]
    # A last step that outlasts any signal's way here: the run cannot end on
    # its own before it is stopped, however the machine schedules it.
    steps.append("wait 300s")
    with open(script, "w") as f:
        json.dump({"size": "800x600", "record": "v.mp4", "steps": steps}, f)
    args = [velnor, "--script", script, "--out", out] + (["--headless"] if headless else [])
    child = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True, env=env)
    lines = []
    deadline = time.time() + RUN_LIMIT
    for raw in child.stdout:
        if raw.strip():
            lines.append(json.loads(raw))
        if len(lines) == 3:
            child.send_signal(sig)
        if time.time() > deadline:
            child.kill()
            fail("the run did not end")
    err = child.stderr.read()
    status = child.wait(timeout=RUN_LIMIT)
    if len(lines) < 3:
        fail("the run ended before it was stopped: %s" % err)
    return status, lines, err


def stop(velnor, out):
    data = os.path.join(out, "data")
    env = dict(os.environ, XDG_DATA_HOME=data)
    video = os.path.join(out, "v.mp4")
    with open(video, "wb") as f:
        f.write(b"an earlier recording")

    # SIGTERM: the run ends as at the end of its steps, but it did not run
    # them all: what it recorded is finished and kept as v.partial.mp4, the
    # earlier video stays as it was, and the log says the run was stopped.
    partial = os.path.join(out, "v.partial.mp4")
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
        if "partial" not in stops[0].get("recording", {}):
            fail("%s: the record stop line does not say the video is partial: %s"
                 % (what, json.dumps(stops[0])))
        with open(video, "rb") as f:
            if f.read() != b"an earlier recording":
                fail("%s: the earlier video was changed" % what)
        seconds = video_seconds(partial)
        recorded = stops[0]["recording"]["seconds"]
        if seconds is None or abs(seconds - recorded) > 0.2:
            fail("%s: v.partial.mp4 lasts %s s, the recording %s s" % (what, seconds, recorded))
        os.remove(partial)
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
    # The encoder, left alone, ends with its input: whatever it does, it has
    # done once it is gone.
    if not processes_gone(lambda args: any(out in a for a in args), 240):
        fail("SIGKILL: the encoder did not end with its input")
    with open(video, "rb") as f:
        if f.read() != earlier:
            fail("SIGKILL: the earlier video was changed")
    killed_headless(velnor, out, env, video, earlier)


def session_processes(sid):
    """The processes of session sid that still run (zombies do not)."""
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        if int(fields[3]) == sid and fields[0] != "Z":
            found.append(int(name))
    return found


def killed_headless(velnor, out, env, video, earlier):
    """SIGKILL of a headless recorded run, started in a session of its own:
    nothing of it runs on (xvfb-run, Xvfb, the run under it, the encoder),
    and the earlier video stays."""
    run_env = dict(env)
    run_env.pop("DISPLAY", None)
    run_env.pop("WAYLAND_DISPLAY", None)
    script = os.path.join(out, "long.json")
    child = subprocess.Popen([velnor, "--script", script, "--out", out, "--headless"],
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True, env=run_env,
                             start_new_session=True)
    replies = 0
    for raw in child.stdout:
        if raw.strip():
            replies += 1
        if replies == 3:
            break
    if replies < 3:
        fail("killed headless: the run ended before it was killed")
    child.kill()
    child.wait(timeout=60)
    deadline = time.time() + 60
    while session_processes(child.pid) and time.time() < deadline:
        time.sleep(0.1)
    left = session_processes(child.pid)
    if left:
        names = []
        for pid in left:
            try:
                with open("/proc/%d/cmdline" % pid) as f:
                    names.append(f.read().replace("\0", " ").strip())
            except OSError:
                pass
        fail("killed headless: still running after 60 s: %s" % names)
    with open(video, "rb") as f:
        if f.read() != earlier:
            fail("killed headless: the earlier video was changed")


def main():
    which, velnor, source = sys.argv[1], sys.argv[2], sys.argv[3]
    with tempfile.TemporaryDirectory(prefix="velnor-driven-") as out:
        if which == "control":
            control(velnor, out)
        elif which == "figures":
            figures(velnor, out)
        elif which == "stop":
            stop(velnor, out)
        else:
            tour(velnor, source, out)
    print("ok")


if __name__ == "__main__":
    main()
