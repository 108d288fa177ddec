#!/usr/bin/env python3
"""Driven runs of the velnor program on a virtual display: the control channel
and the tour script, checked from their reply lines and their pictures; and
recorded runs stopped by SIGTERM (also through the headless re-run under
xvfb-run, and by a terminal's Ctrl+C there, also in the run's first moments)
and killed by SIGKILL, checked from their lines, their log and the video left
under its name; and narrated recordings stopped by signals at random moments,
the moment of the final stop among them. On Vulkan the runs go through the
Khronos validation layer when it is installed, and any validation error fails
them.

Usage: driven_runs.py control|tour|figures|stop VELNOR SOURCE_DIR
       driven_runs.py signals VELNOR SOURCE_DIR [TRIALS [SEED]]

"signals" repeats TRIALS (35) narrated recordings, each stopped by SIGTERM or
SIGINT at a random moment (half of them while the final stop runs), and
checks every trial: the earlier video and its side files are byte-identical,
or they were replaced by a checked, complete video whose stop replied ok. The
stop run does three such trials.
"""
import glob
import json
import os
import pty
import random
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
    # An --open that names no capability ends the run before its first step,
    # naming the closest keys.
    status, lines, err = run([velnor, "--control", "--headless", "--out", out, "--open",
                              "differential_equations/radiometric_ag"], steps)
    want = ("--open differential_equations/radiometric_ag: no capability \"radiometric_ag\" "
            "in Differential Equations; the closest keys are radiometric_age, ")
    if status != 2 or lines or want not in err:
        fail("an unknown --open key: status %d, %d reply lines, %s" % (status, len(lines), err))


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


def left_behind(out, what):
    """Fails when a recording left its temporaries (the encoder's file, its
    lock, staged side files) in the folder."""
    left = [os.path.basename(p) for p in
            glob.glob(os.path.join(out, "v.part*")) + glob.glob(os.path.join(out, ".v.lock")) +
            glob.glob(os.path.join(out, "v.*.part"))]
    left = [name for name in left if not name.startswith("v.partial.")]
    if left:
        fail("%s: left behind: %s" % (what, left))


def catches(pid, sig):
    """Whether the process has a handler of its own for sig."""
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("SigCgt:"):
                    return (int(line.split()[1], 16) >> (sig - 1)) & 1 == 1
    except OSError:
        pass
    return False


def children_of(pid):
    """The processes whose parent is pid."""
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        if int(fields[1]) == pid:
            found.append(int(name))
    return found


def terminal_stop(velnor, out, env, video, earlier):
    """A headless recorded run started from a terminal (its input the
    terminal, in the terminal's foreground group) is stopped by Ctrl+C (SIGINT
    to that whole group), once while it records and once in its first
    moments: the display it runs on lives on while it ends, it writes its last
    lines, keeps what it recorded as partial, and leaves the earlier video."""
    run_env = dict(env)
    run_env.pop("DISPLAY", None)
    run_env.pop("WAYLAND_DISPLAY", None)
    script = os.path.join(out, "long.json")
    for moment in ("while recording", "in its first moments"):
        what = "Ctrl+C %s" % moment
        leader, follower = pty.openpty()
        child = subprocess.Popen([velnor, "--script", script, "--out", out, "--headless"],
                                 stdin=follower, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, text=True, env=run_env,
                                 start_new_session=True)
        os.close(follower)
        if moment == "in its first moments":
            # As soon as the program takes the signal at all.
            deadline = time.time() + 60
            while not catches(child.pid, signal.SIGINT) and time.time() < deadline:
                time.sleep(0.001)
            os.killpg(child.pid, signal.SIGINT)
        lines = []
        for raw in child.stdout:
            if raw.strip():
                lines.append(json.loads(raw))
            if moment == "while recording" and len(lines) == 3:
                os.killpg(child.pid, signal.SIGINT)
        err = child.stderr.read()
        status = child.wait(timeout=RUN_LIMIT)
        os.close(leader)
        if status != 1:
            fail("%s: the run ended with %d: %s" % (what, status, err))
        if not lines or lines[-1] != {"done": True, "steps": lines[-1].get("steps"), "ok": False}:
            fail("%s: no last line: %s %s" % (what, json.dumps(lines[-2:]), err))
        stops = [l for l in lines if l.get("action") == "record stop"]
        if moment == "while recording" and (len(stops) != 1 or stops[0].get("ok") is not True or
                                            "partial" not in stops[0].get("recording", {})):
            fail("%s: no good record stop line: %s" % (what, json.dumps(lines[-3:])))
        if "X connection" in err:
            fail("%s: the display went first: %s" % (what, err))
        with open(video, "rb") as f:
            if f.read() != earlier:
                fail("%s: the earlier video was changed" % what)
        left_behind(out, what)
        if os.path.exists(os.path.join(out, "v.partial.mp4")):
            os.remove(os.path.join(out, "v.partial.mp4"))
        if not processes_gone(lambda args: any(out in a for a in args), 120):
            fail("%s: something of the run is still running" % what)


# The earlier files of a narrated recording, which a stopped one leaves
# byte-identical or replaces whole.
EARLIER = {"v.mp4": b"an earlier recording", "v.srt": b"1\n00:00:00,000 --> 00:00:01,000\nEarlier\n",
           "v.vtt": b"WEBVTT\n\nearlier\n", "v.narration.txt": b"[0:00] Earlier words\n",
           "v.chapters.txt": b"0:00 Earlier\n"}


def narrated_trial(velnor, out, env, rng, aim_at_stop, headless, log):
    """One narrated recording stopped by a signal at a random moment; fails
    unless the earlier files stay byte-identical or are replaced by a checked,
    complete video whose stop replied ok."""
    for name in os.listdir(out):
        path = os.path.join(out, name)
        if name in ("data", "tts-cache") or os.path.isdir(path):
            continue
        os.remove(path)
    for name, data in EARLIER.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
    tts = os.path.join(os.path.dirname(velnor), "fake_tts")
    steps = ["title \"Signals | at any moment\"", "chapter Start",
             "narrate A quarter remains after two half lives.",
             "open differential_equations/radiometric_age", "caption Half lives 2",
             "narrate The answer follows every change.", "theme dark",
             "narrate And the video ends here.", "theme light"]
    script = os.path.join(out, "narrated.json")
    with open(script, "w") as f:
        json.dump({"size": "800x600", "record": {"file": "v.mp4", "fps": 15},
                   "narration": {"command": [tts, "--out", "{wav}", "--seconds", "0.9"],
                                 "cache": os.path.join(out, "tts-cache")},
                   "steps": steps}, f)
    sig = rng.choice([signal.SIGTERM, signal.SIGINT])
    run_env = dict(env)
    if headless:
        run_env.pop("DISPLAY", None)
        run_env.pop("WAYLAND_DISPLAY", None)
    args = [velnor, "--script", script, "--out", out] + (["--headless"] if headless else [])
    child = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True, env=run_env)
    lines = []
    # The moment: after a random step's reply, or a random while after the
    # last step before the final stop has replied (the stop then runs: the
    # encoder's end, the narration's mix, loudness and mux, the checks).
    after_step = len(steps) + 1 if aim_at_stop else rng.randint(1, len(steps) + 1)
    delay = rng.uniform(0.0, 6.0) if aim_at_stop else rng.uniform(0.0, 0.5)
    sent = None
    for raw in child.stdout:
        if raw.strip():
            lines.append(json.loads(raw))
        if sent is None and len(lines) >= after_step:
            time.sleep(delay)
            child.send_signal(sig)
            sent = time.time()
    err = child.stderr.read()
    status = child.wait(timeout=RUN_LIMIT)
    what = "%s %.2f s after step %d%s" % (signal.Signals(sig).name, delay, after_step,
                                          " (headless)" if headless else "")
    stops = [l for l in lines if l.get("action") == "record stop"]
    stop_line = stops[-1] if stops else None
    with open(os.path.join(out, "v.mp4"), "rb") as f:
        video = f.read()
    if video == EARLIER["v.mp4"]:
        # Nothing replaced: every earlier file as it was, and no stop said ok
        # to a whole video.
        for name, data in EARLIER.items():
            with open(os.path.join(out, name), "rb") as f:
                if f.read() != data:
                    fail("%s: %s was changed though the video was not" % (what, name))
        if (stop_line is not None and stop_line.get("ok") is True and
                "partial" not in stop_line.get("recording", {})):
            fail("%s: the stop said the video was written: %s" % (what, json.dumps(stop_line)[:300]))
        outcome = "kept the earlier files"
    else:
        # Replaced: by a whole, checked video whose stop said ok.
        if (stop_line is None or stop_line.get("ok") is not True or
                "partial" in stop_line.get("recording", {})):
            fail("%s: the video was replaced, but the stop said %s"
                 % (what, json.dumps(stop_line)[:300]))
        seconds = video_seconds(os.path.join(out, "v.mp4"))
        recorded = stop_line["recording"]["seconds"]
        if seconds is None or abs(seconds - recorded) > 0.2:
            fail("%s: v.mp4 lasts %s s, the recording %s s" % (what, seconds, recorded))
        if status != 0 or lines[-1] != {"done": True, "steps": lines[-1].get("steps"), "ok": True}:
            fail("%s: a run that did all its steps ended with %d: %s" % (what, status, lines[-1]))
        outcome = "replaced the video (its stop said ok)"
    if status not in (0, 1):
        fail("%s: the run ended with %d: %s" % (what, status, err))
    left_behind(out, what)
    log("%s: %s" % (what, outcome))
    return outcome


def signal_trials(velnor, out, trials, seed):
    """Narrated recordings stopped at random moments (half of them aimed at
    the final stop), every one checked."""
    data = os.path.join(out, "data")
    env = dict(os.environ, XDG_DATA_HOME=data)
    rng = random.Random(seed)
    print("signal trials: %d, seed %d" % (trials, seed))
    outcomes = {}
    for trial in range(trials):
        outcome = narrated_trial(velnor, out, env, rng, aim_at_stop=trial % 2 == 1,
                                 headless=trial % 5 == 4,
                                 log=lambda text: print("  %2d. %s" % (trial + 1, text)))
        outcomes[outcome] = outcomes.get(outcome, 0) + 1
    print("signal trials: " + ", ".join("%d %s" % (n, o) for o, n in sorted(outcomes.items())))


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
        left_behind(out, what)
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
    terminal_stop(velnor, out, env, video, earlier)
    signal_trials(velnor, out, 3, int(time.time()))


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
    # xvfb-run, its display and the run have a session of their own.
    sessions = [child.pid] + children_of(child.pid)
    child.kill()
    child.wait(timeout=60)
    deadline = time.time() + 60
    while any(session_processes(s) for s in sessions) and time.time() < deadline:
        time.sleep(0.1)
    left = [p for s in sessions for p in session_processes(s)]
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
        elif which == "signals":
            trials = int(sys.argv[4]) if len(sys.argv) > 4 else 35
            seed = int(sys.argv[5]) if len(sys.argv) > 5 else int(time.time())
            signal_trials(velnor, out, trials, seed)
        else:
            tour(velnor, source, out)
    print("ok")


if __name__ == "__main__":
    main()
