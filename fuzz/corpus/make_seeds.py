#!/usr/bin/env python3
"""Writes the seed inputs of every fuzz target (fuzz/corpus/<target>/seed-*)
from inputs the unit tests use, encoded the way each target reads its bytes.
Run it again after a target changes how it reads its input; crash-* inputs
are kept as they are.
    fuzz/corpus/make_seeds.py [module file or resource section...]
The resource-section target's seeds are the files named (a small module
that carries a section, and a section on its own); without any it keeps
the seeds it has."""
import pathlib
import struct
import sys

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent


class Provider:
    """Builds input for FuzzedDataProvider: integral values are taken from
    the end of the data (the first one taken is the last bytes, the value's
    most significant byte last), byte strings from the front."""

    def __init__(self):
        self.front = b""
        self.tail = []  # integral encodings in the order they are consumed

    def integral(self, value, low, high):
        span = high - low
        width = 0
        while width < 8 and (span >> (8 * width)) > 0:
            width += 1
        self.tail.append((value - low).to_bytes(width, "little"))
        return self

    def int32(self, value):
        return self.integral(value, -(1 << 31), (1 << 31) - 1)

    def int16(self, value):
        return self.integral(value, -(1 << 15), (1 << 15) - 1)

    def boolean(self, value):
        return self.integral(1 if value else 0, 0, 255)

    def random_length_string(self, text):
        # A backslash followed by any other byte ends the string.
        self.front += text.replace(b"\\", b"\\\\") + b"\\ "
        return self

    def bytes(self, data):
        self.front += data
        return self

    def data(self):
        return self.front + b"".join(reversed(self.tail))


def rule_texts():
    return {
        "plain-rule": b"720,480=648/720",
        "rule-with-description": b'0,0=2/1/"Anamorphic 2:1 (2.0)"',
        "reals-and-signs": b"-5,+6=1.5/.5",
        "crlf-lines": b"720,480=648/720\r\n720,576=768/720\r\n#comment\r\n",
        "zero-denominator": b"0,0=3/0",
    }


def typed_rates():
    # The media file-type table: count less 1, then 14-byte entries of file
    # type, handler, drawing type and flags.
    table = struct.pack("<h", 1)
    table += struct.pack("<IIIH", 0x4D6F6F56, 0x51544D56, 0x51544D56, 1)
    table += struct.pack("<IIIH", 0x41564920, 0x76696473, 0x76696473, 0)
    return {"whole": b"15", "decimal": b"29.97", "thousandths": b"23.976",
            "refused": b"1000.5", "type-table": table}


def profiles():
    text = (b"; written by hand\r\n[Override]\r\nMaxOpenFiles = 5 \r\n  maxopenfiles=99\n"
            b"[ memory ]\nRequiredStartupKBytes=5000\n[Debug]\nDebugs=a.scx,b.scx\n")
    seeds = {}
    for name, (section, key, value) in {
        "replace-a-value": (b"Override", b"MaxOpenFiles", b"64"),
        "new-section": (b"Render", b"Threads", b"2"),
        "new-key": (b"MEMORY", b"Frames", b"100"),
    }.items():
        seeds[name] = (Provider().random_length_string(section).random_length_string(key)
                       .random_length_string(value).bytes(text).data())
    return seeds


def selections():
    def listing(*parts):
        return b"".join(p + b"\0" for p in parts) + b"\0"
    seeds = {}
    for name, (lead, room, parts) in {
        "folder-and-two-files": (False, 260, (b"/media", b"a.avi", b"b.wav")),
        "backslash-folder": (False, 260, (b"C:\\clips\\", b"a.avi")),
        "double-byte-script": (True, 260, (b"/m", b"\x82\xa0b.wav")),
        "path-too-long": (False, 260, (b"f" * 250, b"n" * 9)),
    }.items():
        p = Provider().boolean(lead).integral(room, 0, 300).bytes(listing(*parts))
        seeds[name] = p.data()
    return seeds


def frame_rates():
    seeds = {}
    for name, rate in {"ntsc": 30000 / 1001, "pal": 25.0, "film": 24000 / 1001, "slow": 0.5}.items():
        seeds["rate-" + name] = Provider().boolean(True).bytes(struct.pack("<d", rate)).data()
    for name, text in {"decimal": b"29.97", "thousandths": b"23.976", "zeros": b"25.000"}.items():
        seeds["text-" + name] = Provider().boolean(False).bytes(text).data()
    return seeds


def timecodes():
    non_drop, drop, frames, feet = 0x20000, 0x40000, 0x10000, 0x80000
    seeds = {}
    for name, (fmt, scale, samp, project, value, standard, dropped, rate, kind, frame, text) in {
        "rate-suffix": (non_drop | 25, 25, 1, (25, 1), 93079, 0, False, 1, 0, 93079, b"01:02:03:04 [25]"),
        "drop-frame": (drop | 30, 2997, 100, (2997, 100), 1800, 1, True, 2, 1, 17982, b"00;01;00;00"),
        "frames": (frames | 30, 30, 1, (30, 1), 45, 1, False, 2, 2, 45, b"45"),
        "feet-and-frames": (feet | 24, 24, 1, (24, 1), 100, 2, False, 0, 3, -100, b"1:2"),
    }.items():
        limit = {0: rate_of(rate) * 86400 - 1, 1: 2589407, 2: 1 << 28, 3: 1 << 28}[kind]
        p = (Provider().int32(fmt).int32(scale).int32(samp).int32(project[0]).int32(project[1])
             .int32(value).integral(standard, -1, 3).boolean(dropped)
             .integral(rate, 0, 2).integral(kind, 0, 3).boolean(False).integral(frame, -limit, limit)
             .bytes(text))
        seeds[name] = p.data()
    return seeds


def rate_of(index):
    return (24, 25, 30)[index]


def bands():
    def band(range_, kind, points):
        out = struct.pack("<hhhh", range_, len(points), 0, kind)
        for time, height in points:
            out += struct.pack("<ihh", time, height, height * 256 // range_)
        return out
    gain = band(200, 1, [(0, 100), (500, 200), (1000, 50)])
    pan = band(100, 0, [(0, 50), (1000, 50)])
    seeds = {}
    for name, (data, times, edits) in {
        "gain-read": (gain, [0, 250, 1000], []),
        "gain-insert-and-trim": (gain, [300], [(400, 120, 0), (800, 0, 4)]),
        "pan-scale-and-move": (pan, [10, 990], [(0, 50, 7), (200, 0, 6)]),
        "gain-automation": (gain, [0], [(600, 150, 8, 1000)]),
    }.items():
        p = Provider().integral(len(times), 1, 6)
        for t in times:
            p.int32(t)
        p.integral(len(edits), 0, 8).integral(len(data), 0, 512).bytes(data)
        for edit in edits:
            p.int32(edit[0]).int16(edit[1]).integral(edit[2], 0, 9)
            if edit[2] == 8:
                p.int32(edit[3])
        seeds[name] = p.data()
    return seeds


def bitmaps():
    def block(width, height, depth, table, bits, compression=0):
        header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, depth, compression, 0, 0, 0, len(table), 0)
        return header + b"".join(struct.pack("<I", c) for c in table) + bytes(bits)
    t0, t1 = 0x00102030, 0x00A0B0C0
    return {
        "1-bit": block(3, 2, 1, [t0, t1], [0b01000000, 0, 0, 0, 0b10100000, 0, 0, 0]),
        "4-bit": block(3, 1, 4, [t0, t1], [0x10, 0x10, 0, 0]),
        "8-bit-top-down": block(1, -2, 8, [t0, t1], [0, 0, 0, 0, 1, 0, 0, 0]),
        "16-bit": block(2, 1, 16, [], [0x1F, 0x80, 0x00, 0x7C]),
        "24-bit": block(1, 1, 24, [], [1, 2, 3, 0]),
        "32-bit": block(1, 1, 32, [], [1, 2, 3, 4]),
        "rle8": block(4, 3, 8, [t0, t1, t0, t1, t0, t1, t0, t1, t0, t1],
                      [2, 7, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 1, 1, 1, 9, 0, 1], compression=1),
    }


def metadata_atoms():
    """A selector byte (0 creator, 1 project link, 2 pixel aspect), then the
    atom as a media file holds it: big-endian."""
    creator = struct.pack(">IIhhii16s48s", 0xBEEFCAFE, 84, 1, 0, 0, 0, b"tcr", b"--open=")
    link = struct.pack(">IIhh4shi258sh", 0x600DF00D, 282, 1, 0, b"", 0, 0, b"/work/project.svp", 0)
    aspect = struct.pack(">IIhhii", 0x50415266, 20, 1, 0, 10, 11)
    return {
        "creator": b"\x00" + creator,
        "creator-short": b"\x00" + creator[:10],
        "creator-version-2": b"\x00" + creator[:8] + b"\x00\x02" + creator[10:],
        "link": b"\x01" + link,
        "link-unterminated": b"\x01" + link[:22] + b"p" * 260,
        "aspect": b"\x02" + aspect,
        "aspect-19-bytes": b"\x02" + aspect[:19],
        "aspect-signature": b"\x02\x50\x41\x52\x67" + aspect[4:],
    }


def resource_scripts():
    fixtures = sorted((ROOT / "tests").rglob("*.rsc"), key=lambda p: p.stat().st_size)
    return {"fixture-" + p.stem: p.read_bytes() for p in fixtures[:4]}


def resource_sections(files):
    return {pathlib.Path(f).name: pathlib.Path(f).read_bytes() for f in files}


def riff_chunk(tag, data):
    return tag + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")


def riff_list(kind, form, content):
    return kind + struct.pack("<I", len(content) + 4) + form + content


def wave_format(tag, channels, rate, bits, extensible=False):
    block = channels * bits // 8
    head = struct.pack("<HHIIHH", 0xFFFE if extensible else tag, channels, rate, rate * block, block, bits)
    if not extensible:
        return head
    guid_tail = bytes([0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71])
    return head + struct.pack("<HHIH", 22, bits, 3, tag) + guid_tail


def waves():
    """WAVE files of each sample format, with an odd chunk and a cut one."""
    def wave(fmt, data, extra=b""):
        return riff_list(b"RIFF", b"WAVE", riff_chunk(b"fmt ", fmt) + extra + riff_chunk(b"data", data))
    seeds = {
        "u8-mono": wave(wave_format(1, 1, 8000, 8), bytes(range(0, 255, 9))),
        "s16-stereo": wave(wave_format(1, 2, 44100, 16), bytes(range(32)), riff_chunk(b"junk", b"abc")),
        "s24-extensible": wave(wave_format(1, 2, 96000, 24, True), bytes(range(48))),
        "s32": wave(wave_format(1, 1, 48000, 32), bytes(range(40))),
        "float": wave(wave_format(3, 2, 48000, 32, True), struct.pack("<4f", 0.5, -1.0, 2.0, 0.0)),
    }
    seeds["cut"] = seeds["s16-stereo"][:-5]
    return seeds


def bmp_info(width, height, bits, compression=0, colours=0):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, 0, 2835, 2835, colours, 0)


def bmp_file(info, palette, pixels):
    offset = 14 + len(info) + 4 * len(palette)
    table = b"".join(struct.pack("<I", c) for c in palette)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + table + pixels


def bmps():
    """BMP stills of each depth, both row orders, and run-length coded."""
    def rows(width, height, bits):
        stride = (width * bits + 31) // 32 * 4
        return bytes((i * 37) & 0xFF for i in range(stride * height))
    palette = [0x010203 * i for i in range(16)]
    return {
        "1bit": bmp_file(bmp_info(9, 3, 1), palette[:2], rows(9, 3, 1)),
        "4bit-top-down": bmp_file(bmp_info(5, -4, 4), palette, rows(5, 4, 4)),
        "8bit": bmp_file(bmp_info(6, 2, 8, 0, 16), palette, rows(6, 2, 8)),
        "rle8": bmp_file(bmp_info(6, 4, 8, 1, 16), palette,
                         bytes([3, 5, 0, 3, 7, 8, 9, 0, 0, 0, 2, 1, 0, 2, 2, 1, 2, 6, 0, 1])),
        "24bit": bmp_file(bmp_info(7, 3, 24), [], rows(7, 3, 24)),
        "32bit-top-down": bmp_file(bmp_info(4, -3, 32), [], rows(4, 3, 32)),
    }


def avi_file(width, height, bits, frames, sound=None, index=True):
    """An AVI of frames (stored rows) with sound chunks after each."""
    main = struct.pack("<14I", 33367, 0, 0, 0x10, len(frames), 0, 2 if sound else 1, 0, width, height, 0, 0, 0, 0)
    video = b"vids" + struct.pack("<11I", 0, 0, 0, 0, 1001, 30000, 0, len(frames), 0, 0xFFFFFFFF, 0) + bytes(8)
    streams = riff_list(b"LIST", b"strl", riff_chunk(b"strh", video) + riff_chunk(b"strf", bmp_info(width, height, bits)))
    if sound:
        audio = b"auds" + struct.pack("<11I", 0, 0, 0, 0, 1, 8000, 0, 0, 0, 0xFFFFFFFF, 4) + bytes(8)
        streams += riff_list(b"LIST", b"strl", riff_chunk(b"strh", audio) + riff_chunk(b"strf", wave_format(1, 2, 8000, 16)))
    headers = riff_list(b"LIST", b"hdrl", riff_chunk(b"avih", main) + streams)
    movi = b""
    entries = b""
    for i, frame in enumerate(frames):
        for tag, data in [(b"00db", frame)] + ([(b"01wb", sound[i])] if sound else []):
            entries += tag + struct.pack("<III", 0x10, len(movi) + 4, len(data))
            movi += riff_chunk(tag, data)
    content = headers + riff_list(b"LIST", b"movi", movi) + (riff_chunk(b"idx1", entries) if index else b"")
    return riff_list(b"RIFF", b"AVI ", content)


def avi_opendml():
    """An AVI of two 'RIFF' segments found through 'indx' and 'ix00'."""
    frames = [bytes((i + 11 * f) & 0xFF for i in range(36)) for f in range(4)]
    def super_index(entries):
        data = struct.pack("<HBBI", 4, 0, 0, len(entries)) + b"00db" + bytes(12)
        return riff_chunk(b"indx", data + b"".join(struct.pack("<QII", *e) for e in entries))
    def headers(entries):
        main = struct.pack("<14I", 33367, 0, 0, 0x10, 2, 0, 1, 0, 4, 3, 0, 0, 0, 0)
        video = b"vids" + struct.pack("<11I", 0, 0, 0, 0, 1, 25, 0, 4, 0, 0xFFFFFFFF, 0) + bytes(8)
        strl = riff_list(b"LIST", b"strl", riff_chunk(b"strh", video) + riff_chunk(b"strf", bmp_info(4, 3, 24))
                         + super_index(entries))
        return riff_list(b"LIST", b"hdrl", riff_chunk(b"avih", main) + strl)
    placeholder = [(0, 0, 0), (0, 0, 0)]
    out = b""
    entries = []
    for segment in range(2):
        start = len(out) + 12 + (len(headers(placeholder)) if segment == 0 else 0)
        movi_data = b""
        offsets = []
        for f in frames[2 * segment:2 * segment + 2]:
            offsets.append(start + 12 + len(movi_data) + 8)
            movi_data += riff_chunk(b"00db", f)
        index = struct.pack("<HBBI", 2, 0, 1, 2) + b"00db" + struct.pack("<QI", start, 0)
        index += b"".join(struct.pack("<II", o - start, 36) for o in offsets)
        entries.append((start + 12 + len(movi_data), 8 + len(index), 2))
        movi_data += riff_chunk(b"ix00", index)
        body = (headers(placeholder) if segment == 0 else b"") + riff_list(b"LIST", b"movi", movi_data)
        out += riff_list(b"RIFF", b"AVI " if segment == 0 else b"AVIX", body)
    return out.replace(headers(placeholder), headers(entries), 1)


def avis():
    """AVI movies: indexed and walked, 24 and 32 bits, with sound."""
    frame24 = [bytes((i * 7 + f) & 0xFF for i in range(12 * 3)) for f in range(3)]
    frame32 = [bytes((i * 5 + f) & 0xFF for i in range(16 * 3)) for f in range(2)]
    sound = [bytes(range(f, f + 12)) for f in range(3)]
    seeds = {
        "24bit-sound": avi_file(4, 3, 24, frame24, sound),
        "32bit-walked": avi_file(4, 3, 32, frame32, index=False),
        "opendml": avi_opendml(),
    }
    seeds["cut"] = seeds["24bit-sound"][:-60]
    return seeds


def media_fetch():
    """A file's video base and assumed rate, a still flag and noDuration, a
    time; a clip's speed, base, synthetic flag and time; a frame to fit into
    a rectangle; peaks of sample bytes."""
    def base(p, value, scale, samp):
        return p.int32(value).int32(scale).int32(samp)

    def speed_bits(value):
        return struct.unpack("<I", struct.pack("<f", value))[0]

    seeds = {}
    for name, (video, native, still, time, rate, fit, peaks, samples) in {
        "ntsc-movie-at-half-speed": ((300, 30000, 1001), (0, 0, 0), False, (45, 30, 1), 50.0,
                                     (320, 240, 0, (0, 0, 640, 360), 0), (1800, False, False),
                                     bytes([0, 255] * 32)),
        "assumed-rate": ((300, 15, 1), (300, 30, 1), False, (3003, 30000, 1001), 200.0,
                         (640, 360, 0x00010001, (0, 0, 320, 240), 0x00020001), (4, True, False),
                         bytes([0x00, 0x80, 0xFF, 0x7F])),
        "still-and-no-speed": ((0, 0, 0), (0, 0, 0), True, (2 ** 31 - 1, 1, 1), float("nan"),
                               (0, 6, 0, (4, 4, 4, 8), 0), (5, True, True), bytes([1, 2, 3])),
    }.items():
        p = Provider()
        base(p, *video)
        base(p, *native)
        p.boolean(still).integral(0, 0, 2)
        base(p, *time)
        p.integral(speed_bits(rate), 0, 2 ** 32 - 1)
        base(p, 0, 25, 1)
        p.boolean(False).int32(12)
        width, height, frame_ratio, (left, top, right, bottom), rect_ratio = fit
        p.int32(width).int32(height).integral(frame_ratio, 0, 2 ** 32 - 1)
        p.integral(left, -65536, 65536).integral(top, -65536, 65536)
        p.integral(right - left, -16, 65536).integral(bottom - top, -16, 65536)
        p.integral(rect_ratio, 0, 2 ** 32 - 1)
        pairs, sixteen, delivered = peaks
        p.integral(pairs, 0, 4096).boolean(sixteen).boolean(delivered).bytes(samples)
        seeds[name] = p.data()
    return seeds


def motion_point(x, y, time, zoom=100, rot=0, delay=0, method=0, dest=(0,) * 8, code=0x54595443, ratio=0xC000):
    return struct.pack("<8h2b2hiI8h", x, y, 0, zoom, method, time, delay, rot, 0, 0, 0, 0, ratio, code, *dest)


def motions():
    def frame(block, time=50, duration=100, flags=0, aspect=0x00010001, size=(40, 30, 32, 24)):
        p = Provider().int32(time).int32(duration).integral(flags, 0, 0xFFFF).integral(aspect, 0, 0xFFFFFFFF)
        for side in size:
            p.integral(side, 1, 40)
        return p.boolean(False).bytes(block).data()

    def header(count, smooth=0, method=0, fill_a=0, colr=0x00203040):
        return struct.pack("<I4h", colr, smooth, fill_a, method, count)

    two = [motion_point(10, 10, 0, method=1), motion_point(70, 50, 1000, zoom=150, rot=90)]
    turned = [motion_point(40, 30, 0, rot=30, delay=100, dest=(-4, -3, 4, -3, 6, 5, -6, 5)),
              motion_point(20, 15, 600, zoom=40, method=2, code=0),
              motion_point(60, 45, 1000, zoom=250, rot=-45)]
    quad = Provider().int32(0).int32(100).integral(0, 0, 0xFFFF).integral(0x00010001, 0, 0xFFFFFFFF)
    for side in (40, 30, 32, 24):
        quad.integral(side, 1, 40)
    quad.boolean(True)
    for corner in ((0, 0), (32, 0), (32, 24), (0, 24), (5, 2), (38, 9), (30, 29), (1, 20)):
        quad.int32(corner[0] << 16).int32(corner[1] << 16)
    return {
        "two-points-eased": frame(header(2) + b"".join(two)),
        "smoothed-delay-distortion": frame(header(3, smooth=1, method=2) + b"".join(turned), time=-30,
                                           flags=0x0100),
        "half-width-mirrored": frame(header(2, smooth=1, method=0) + b"".join(two), time=180, flags=0x0400,
                                     aspect=0x00020001),
        "count-past-the-block": frame(header(9) + two[0]),
        "no-points-fill-a": frame(header(0, fill_a=1)),
        "corners": quad.data(),
    }


def settings_images():
    """The settings fuzz target: a kind byte, then a 1966-byte image."""
    def fourcc(text):
        return int.from_bytes(text.encode(), "big")

    def record(codes, values):
        out = b""
        for code, value in zip(codes, values):
            out += struct.pack("<B", value) if code == "C" else struct.pack("<i" if value < 0 else "<I", value)
        return out

    def image(standard):
        scale, samp, fmt, length, width, height = standard
        general = record("LLYLLLLLLLCLLY", [fourcc("AVIV"), fourcc("????"), 0, samp, scale, fmt, length,
                                            1, 1, 1, 1, 0, 0, 0])
        video = record("LYLLLLLLLCLLL", [fourcc("rpza"), 0, width, height, samp, scale, 100, 16, 0, 1, 0,
                                         0x10001, 0]) + bytes(1024)
        audio = record("LLLCLLCCLLY", [fourcc("RAW "), 44100, 1, 1, 3, 0, 0, 0, 3, 1, 0])
        rate = record("LLLCCLL", [1000, 5, 1, 0, 0, 0, 0])
        keys = record("LCCCCLL", [15, 0, 0, 0, 0, 0, 0])
        capture = record("LLLLLLCCCCCCCCCLLLLLLCYLL",
                         [fourcc("AVIV"), fourcc("????"), scale, samp, width, height, 1, 1, 0, 1, 0, 0, 0, 1, 1,
                          5, 600, 0, fourcc("RAW "), 44100, 1, 1, 0, 0, 0])
        info = record("LLLLLL", [0, fourcc("XxXx"), 0, 0x7FFF0001, 4, -1])
        data = bytes(4) + general + video + bytes(2) + audio + rate + keys + bytes(12) + bytes(32) + capture + info
        assert len(data) == 1343
        return data + bytes(1966 - len(data))

    ntsc = image((2997, 100, 0x4001E, 10800000, 640, 480))
    pal = image((25, 1, 0x20019, 90000, 768, 576))
    damaged = bytearray(image((0, -1, 0, 0, 5000, -7)))
    damaged[85:89] = struct.pack("<i", 24)        # depth
    damaged[81:85] = struct.pack("<i", 150)       # quality
    damaged[1136:1140] = struct.pack("<i", 0)     # audrate
    damaged[4:8] = struct.pack("<I", fourcc("GONE"))
    return {"ntsc-movie": bytes([2]) + ntsc, "pal-project": bytes([1]) + pal,
            "damaged-audio-clip": bytes([0x84]) + bytes(damaged), "zeros-custom": bytes([5]) + bytes(1966)}


def key_items():
    """An item's key settings (169 bytes, the key fields at their offsets),
    a convolution kernel, then the sizes, switches and values the keys
    target takes, and a few pixels."""
    def item(key_type, settings, params=(0, 0, 0, 0), corners=(0, 0, 117, 0, 117, 87, 0, 87), matte=-1,
             colour=0x0028DC32):
        record = bytearray(169)
        struct.pack_into("<iI4hh8i", record, 22, colour, settings, *params, key_type, *corners)
        struct.pack_into("<i", record, 141, matte)
        return bytes(record)

    def seed(record, kernel, opacity, sizes, switches, gamma, mode, radius, fields, pixels):
        p = Provider().bytes(record).bytes(struct.pack("<11h", *kernel)).int32(opacity)
        for side in sizes:
            p.integral(side, 1, 24)
        for switch in switches:
            p.boolean(switch)
        p.int32(gamma).int32(mode).integral(radius, -100, 40000).boolean(fields)
        return p.bytes(pixels).data()

    blur = (0, 1, 0, 1, 2, 1, 0, 1, 0, 0, 6)
    generic = (1, -2, 3, 4, 5, 6, -7, 8, 9, 3, 7)
    pixels = bytes((i * 37 + 11) % 256 for i in range(400))
    seeds = {}
    for key_type in range(15):
        settings = 30 | 50 << 8 | 60 << 16 | 180 << 24
        seeds["type-%d" % key_type] = seed(item(key_type, settings), blur, 65535, (9, 5, 9, 5, 9, 5),
                                           (True, False, False), 20, 97, 16, False, pixels)
        seeds["type-%d-finished" % key_type] = seed(
            item(key_type, settings, (2, 1, key_type % 2, key_type % 3 == 0), (4, 3, 112, 1, 114, 84, 2, 86)),
            generic, 40000, (17, 12, 13, 15, 17, 12), (True, True, True), -10, 98, 40, True, pixels)
    return seeds


def comp_spec(keyframes):
    """A CompSpec: the marks, the count and block size, then each keyframe's
    time and block."""
    size = len(keyframes[0][1]) if keyframes else 0
    out = b"dnaRfnaR" + struct.pack("<ii", len(keyframes), size)
    for time, block in keyframes:
        out += struct.pack("<i", time) + block
    return out


def lx_block(types, entry=148):
    """A compositing-filter block of parameters of the types, one after
    another, each with the value word 100 + its index."""
    offsets = [i * entry for i in range(len(types))] + [-1] * (127 - len(types))
    size = 536 + entry * len(types)
    out = struct.pack("<IIiiiii", 0xC540F00D, 0x65464B54, 1, size, 3, 0, len(types))
    out += struct.pack("<127i", *offsets)
    for i, kind in enumerate(types):
        definition = bytearray(entry)
        struct.pack_into("<i", definition, 12, kind)
        struct.pack_into("<i", definition, 56, 100 + i)
        out += bytes(definition)
    return out


def anim_param(kind, flags, size):
    return b"p".ljust(36, b"\0") + struct.pack("<i", kind) + bytes(36) + struct.pack("<ii", flags, size)


def specs():
    blocks = [struct.pack("<hi", 10, 1 << 16), struct.pack("<hi", 20, 2 << 16)]
    lx = [lx_block([1, 5, 6, 11]), lx_block([1, 5, 6, 11])]
    params = anim_param(2, 8, 2) + anim_param(7, 8, 4)
    pairs = struct.pack("<6h", 0, 1, 2, 1, 7, 1)
    return {
        "keyframes": b"\0" + comp_spec([(0, blocks[0]), (100, blocks[1])]),
        "keyframes-same-time": b"\0" + comp_spec([(50, blocks[0]), (50, blocks[1])]),
        "compositing-keyframes": b"\0" + comp_spec([(0, lx[0]), (30, lx[1])]),
        "params": b"\1\0\2" + params + blocks[0] + blocks[1],
        "editor-params": b"\1\1\2" + params + struct.pack("<i", 0) + blocks[0] + struct.pack("<i", 0) + blocks[1],
        "filter-data": b"\2\0\3" + pairs + blocks[0] + bytes(5) + blocks[1] + bytes(5),
        "compositing-blocks": b"\3" + lx[0] + lx[1],
        "format-keyframes": b"\4X2;856;K1;856;2;I160;D160;K1;856;2;I160;D160;",
        "format-block": b"\4K1;1400;5;I216;C216;R216;N0;U216;",
    }


def plugin_reports():
    """Records as compiler and record modules leave them: names that fill
    their fields, values out of range, audio lists with requests."""
    def ints(*values):
        return b"".join(struct.pack("<i", v) for v in values)

    compiler = struct.pack("<hh", 99, 0) + b"AVIV????" + b"\xc1" * 28 + b"N" * 260 + ints(77) + b"\x01"
    subtype = (ints(99) + b"RAW " + b"n" * 256 + b"\x00" + ints(24, 0, -3, 0, -1, 0, 5000) + b"\x00" * 5 + b"\x01" +
               ints(0, 1, 150, 7) + b"XXXXYYYY")
    audio = ints(99) + b"RAW " + b"\x00" + b"\x00" * 256 + ints(3) + b"XXXXYYYY"
    module = ints(999) + b"TREC????" + b"\xab" * 132 + ints(1) + b"\x00" * 36 + b"N" * 260
    capture_format = ints(999) + b"IMA4" + b"n" * 256 + struct.pack("<Q", 0x1000) + ints(1000)
    return {
        "compiler-name-filled": b"\x00" + compiler,
        "subtype-out-of-range": b"\x01" + subtype,
        "audio-unnamed-raw": b"\x02" + audio,
        "module-name-filled": b"\x03" + module,
        "format-count-1000": b"\x04" + capture_format,
        "audio-request-replaced": b"\x05" + ints(2, 48000) + ints(8, 48000, 4, -1),
        "audio-request-any-rate": b"\x05" + ints(8, 44100) + ints(15, -1),
        "audio-request-no-form": b"\x05" + ints(8, 44100) + ints(0, -1),
    }


def fourcc(text):
    return int.from_bytes(text.encode(), "big")


def tag_for(remainder):
    """A section tag that the record target reads with descriptor `remainder`
    (its code modulo 3)."""
    for name in ("TEST", "TESU", "TESV", "TESW"):
        if fourcc(name) % 3 == remainder:
            return name
    raise ValueError(remainder)


def record_texts():
    """Text record streams after their buffer-size byte (0: 64 bytes, 5: 64 KB)."""
    all_codes = ("[%s]\r\nb=200\r\nc=-5\r\ntext=hi\r\ns=-300\r\nl=-70000\r\ni=123456\r\n"
                 "f=0.500000\r\nd=-2.250000\r\nt=ABCD\r\nx=00c0ffee\r\np=1,-2\r\nr=1,2,3,4\r\n"
                 "arr=7,8,9\r\nbytes=0,1,254,255\r\nh=4,a\r\nb\r\nm=5,2,ab,1,c,\r\nw=3\r\n"
                 "y=2,01AB\r\nz=1,FF\r\no=\r\nmarker=10,20,2,1,x,-1,0,3,2,yz,\r\n" % tag_for(0))
    small = "[%s]\r\nid=5\r\nfirst=-1\r\nname=a\\b\r\nq=1\r\nr=2\r\ntail=9\r\n" % tag_for(1)
    wide = "[%s]\r\ntext=%s\r\n" % (tag_for(2), "x\\r" * 40)
    motion = ("[MOT5]\r\ncolr=1056816\r\nsmooth=1\r\nfillA=0\r\nsmoothMethod=2\r\ncount=1\r\n"
              "[MOPT]\r\nspot=-40,30\r\nhasfrac=0\r\nzoom=100\r\nmotionMethod=0\r\ntime=0\r\n"
              "delay=0\r\nrot=0\r\nfracH=50\r\nfracV=-1\r\nspotfrac=0,0\r\nratio=49152\r\n"
              "code=TYTC\r\ndest=-4,-3,-2,-1,0,1,2,3\r\n")
    damaged = ("[%s]\r\nb=1\r\nc=2\r\ntext=\r\ns=4294967297\r\n[%s]\r\nid=1\r\n"
               "[%s]\r\nh=2147483648,abc\r\n" % (tag_for(0), tag_for(1), tag_for(0)))
    seeds = {"all-codes": all_codes, "small-handle": small, "wide-text": wide, "motion": motion,
             "damaged": damaged, "sections": all_codes + small + wide + motion}
    out = {}
    for name, text in seeds.items():
        out[name + "-64"] = b"\x00" + text.encode()
        out[name] = b"\x05" + text.encode()
    return out


def settings_streams():
    """A buffer-size byte, the number of calls, the calls, the data."""
    text = ("[SETT]\r\na=-123456\r\nb=-1\r\nc=-56\r\nd=1\r\ne=3.141593\r\nf=-0.250000\r\n"
            "g=abcd\r\nh=00018000\r\ni=1,2,3,4\r\nj=-5,6\r\nk=10\r\nl=10,two\r\nlines\r\n"
            "m=5,1,a,2,bc,\r\nn=2,0FF0\r\no=2,ABCD\r\np=path\\\\to\r\nq=7,-8,9\r\n[NEXT]\r\n"
            "r=3,414243\r\n")
    calls = bytes(range(20))
    return {
        "every-read": b"\x05" + bytes([len(calls)]) + calls + text.encode(),
        "every-read-64": b"\x00" + bytes([len(calls)]) + calls + text.encode(),
        "repeated": b"\x02" + bytes([40]) + bytes([0, 1, 12, 13, 14, 15] * 6 + [18, 19, 16, 17]) + text.encode(),
    }


def write(target, seeds):
    folder = HERE / target
    folder.mkdir(exist_ok=True)
    for old in folder.glob("seed-*"):
        old.unlink()
    for name, data in seeds.items():
        (folder / ("seed-" + name)).write_bytes(data)


def main():
    sections = sys.argv[1:]
    write("pixel_aspect_fuzz", rule_texts())
    write("media_fuzz", typed_rates())
    write("profile_fuzz", profiles())
    write("selection_fuzz", selections())
    write("frate_fuzz", frame_rates())
    write("timecode_fuzz", timecodes())
    write("timeline_fuzz", bands())
    write("video_fuzz", bitmaps())
    write("rescomp_fuzz", resource_scripts())
    write("metadata_atoms_fuzz", metadata_atoms())
    write("wave_fuzz", waves())
    write("bmp_fuzz", bmps())
    write("avi_fuzz", avis())
    write("media_fetch_fuzz", media_fetch())
    write("motion_fuzz", motions())
    write("settings_fuzz", settings_images())
    write("keys_fuzz", key_items())
    write("spec_fuzz", specs())
    write("plugin_reports_fuzz", plugin_reports())
    write("packing_fuzz", record_texts())
    write("settings_stream_fuzz", settings_streams())
    if sections:
        write("resource_section_fuzz", resource_sections(sections))


if __name__ == "__main__":
    main()
