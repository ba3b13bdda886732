#!/usr/bin/python3
"""Writes the seed corpora under fuzz/corpus/<target>/ from the tests'
golden files and a few hand-made inputs. Run from anywhere; files are
replaced, nothing else is touched."""
import base64
import glob
import json
import os
import re
import struct

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
fuzz = os.path.join(root, "fuzz")


def golden(pattern):
    for path in sorted(glob.glob(os.path.join(root, "tests", "*", "golden", pattern))):
        with open(path, encoding="utf-8") as f:
            yield os.path.basename(path), json.load(f)


def compact(value):
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False).encode("utf-8")


def write(target, name, data):
    folder = os.path.join(fuzz, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def type_list(source):
    with open(os.path.join(fuzz, source), encoding="utf-8") as f:
        text = f.read()
    block = re.search(r"= Types<\s*(.*?)>;", text, re.S).group(1)
    return [t.strip() for t in block.split(",")]


# --- JsonUnit receive path: 3 requests, no small limit, 255-byte slices ----
for name, doc in golden("commandset-*.json"):
    frames = b""
    for i, (key, value) in enumerate(doc.items()):
        if isinstance(value, dict):
            reply = dict(value)
            reply.update({"uuid": "u%d" % (i % 3), "errorCode": 0, "errorString": ""})
            frames += compact(reply) + b"\0"
    write("fuzz_jsonunit", name.replace(".json", ""), bytes([3, 3, 255]) + frames)
for name, doc in golden("met*.json"):
    reply = {"uuid": "u0", "errorCode": 0, "data": doc}
    write("fuzz_jsonunit", name.replace(".json", ""), bytes([1, 3, 7]) + compact(reply) + b"\0")
write("fuzz_jsonunit", "errors", bytes([4, 3, 16]) + b'{"uuid":"u0","errorCode":1.5}\0'
      b'{"uuid":"u1","errorCode":7,"errorString":"x"}\0{"uuid":"u2"}\0[1]\0{}\0'
      b'{"uuid":"u3","errorCode":0}\0{"uuid":"u0","errorCode":0}\0')
write("fuzz_jsonunit", "overflow", bytes([1, 0, 3]) + b'{"uuid":"u0","errorCode":0,"pad":"'
      + b"x" * 40 + b'"}\0{"uuid":"u0","errorCode":0}\0')

# Floods, with the guard on (bit 2 of the limit byte): frames nobody asked
# for, and a whole frame over a 256-byte limit, each before a real reply.
write("fuzz_jsonunit", "flood-unasked", bytes([1, 7, 255])
      + b"".join(b'{"uuid":"flood-%d","errorCode":0}\0' % i for i in range(300))
      + b'{"uuid":"u0","errorCode":0}\0')
write("fuzz_jsonunit", "flood-oversized", bytes([1, 5, 255]) + b'{"uuid":"u0","errorCode":0,"pad":"'
      + b"x" * 300 + b'"}\0{"uuid":"u0","errorCode":0}\0')
write("fuzz_jsonunit", "unasked-not-parsed", bytes([2, 3, 64])
      + b'{"uuid":"nobody","errorCode":0,"a":[' + b"[" * 900 + b"]" * 900 + b']}\0'
      + b'{"uuid":"u1","errorCode":0}\0{"errorCode":0}\0{"uuid":5}\0{"uuid":"u0","errorCode":0}\0')

# --- Packet protocol ---------------------------------------------------------
def frame_op(h0, body, ack):
    return bytes([0x80 | len(body), h0, 0x20]) + body + bytes([1 if ack else 0])


def raw_op(data):
    out = b""
    while data:
        cut, data = data[:64], data[64:]
        out += bytes([len(cut) - 1]) + cut
    return out


def wire(h0, body):
    crc = 0xFFFF
    for b in body:
        crc ^= b << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021) if crc & 0x8000 else (crc << 1)
            crc &= 0xFFFF
    return bytes([2, h0, 0x20, 0]) + struct.pack(">H", len(body)) + body + struct.pack(">H", crc) + b"\3"


write("fuzz_bpp", "ack-then-data", bytes([1, 0, 130]) + frame_op(0x10, b"ok\0", True)
      + frame_op(0x11, b"", True) + frame_op(0x11, b"\1\2", False))
write("fuzz_bpp", "any-length", bytes([0, 100]) + frame_op(0x10, b"", True) + frame_op(0x10, b"abcdef", False))
write("fuzz_bpp", "nack", bytes([2, 20, 20, 20]) + frame_op(0x10, b"\5\0\0\0bad", False)
      + frame_op(0x11, b"", True) + bytes([0xC0]) + frame_op(0x12, b"", True))
write("fuzz_bpp", "raw-wire", bytes([0, 140]) + raw_op(b"\xff\2" + wire(0x10, b"\0\0\0\0")
                                                       + wire(0x10, bytes(range(12)))))
write("fuzz_bpp", "timeouts", bytes([1, 70, 140]) + raw_op(b"\2\x10") + bytes([0xC0])
      + raw_op(b"\2\x11\x20\0\x10\x00") + bytes([0xC0, 0xC0]))

# --- Files from outside: test points, waveforms, firmware, preferences ---
def test_point_lines(evse):
    """The default set as TestPointFiles writes it."""
    lines = []
    if evse:
        for current, seconds in [("0.5", "15"), ("1", "10"), ("2", "5"), ("5", "5"), ("10", "5"),
                                 ("20", "5"), ("30", "5"), ("50", "5"), ("80", "5")]:
            for voltage in ("208", "240"):
                lines.append(voltage.ljust(7) + "," + current.rjust(14) + "," + seconds.rjust(10) + ","
                             + "3".rjust(14) + "   ")
        return ["Voltage,Current,Seconds,Iterations"] + lines
    for current in ("0.25", "0.50", "1.00", "2.00", "5.00", "10.00", "20.00", "50.00"):
        for voltage in ("60.00", "120.00", "240.00", "350.00"):
            for phase in ("0.00", "60.00"):
                lines.append((voltage + ",").ljust(12) + (current + ",").ljust(10) + (phase + ",").ljust(10)
                             + "60.00,".ljust(13) + "S,".ljust(9) + "5,".ljust(11) + "3  ")
    return ["Voltage,Current,Phase,Frequency,Element,Seconds,Itter"] + lines


def crlf(lines):
    return "".join(line + "\r\n" for line in lines).encode("latin-1")


write("fuzz_testpoints", "default-standard", b"\0" + crlf(test_point_lines(False)))
write("fuzz_testpoints", "default-evse", b"\1" + crlf(test_point_lines(True)))
write("fuzz_testpoints", "short-standard", b"\0" + crlf(test_point_lines(False)[:4]))
evse_header = b"Voltage,Current,Seconds,Iterations\r\n"
write("fuzz_testpoints", "quoted-comma", b"\1" + evse_header + b'"1,5",2,,4\r\n 120 , 5.0 , 5 , 3 \r\n')
write("fuzz_testpoints", "other-order", b"\1Current,Voltage,Seconds,Iterations,Note\r\n1,2,3,4,x\r\n5,6,7,8\n")
write("fuzz_testpoints", "short-line", b"\1" + evse_header + b"1,2,3,4\r\n1,2,3\r\n5,6,7,8\r\n")
write("fuzz_testpoints", "nul-and-escapes", b"\1Voltage,Current,Seconds,Iterations\\r\n1,2\\r,3,4\\n\r\n"
      + b"1,2,3,4\0,9\r\n")

write("fuzz_waveforms", "harmonics", b"\1\x33" + b"3, 0.5, 120\r\n5,0.25,-30\r\n2,0.1\n4,1,2,3\n0,9,9\n51,3,0\n")
write("fuzz_waveforms", "harmonics-later-wins", b"\1\x65" + b"7,1,1\n7,2,45\nx,1,1\n2.0,1,1\n4,abc,10\n9,0.1,1e-9\n")
write("fuzz_waveforms", "samples-count", b"\0\4" + b"1, 2, 3,\r\n4,5\r\n")
write("fuzz_waveforms", "samples-all", b"\0\0" + b"1,2\n\n3\n1,,\n-0.5,x,2e3\n")
write("fuzz_waveforms", "samples-sine", b"\0\x66" + ",".join("%.6f" % (100 * ((i % 51) - 25) / 25.0)
                                                              for i in range(102)).encode() + b"\r\n")


def hex_record(rtype, data, address=0):
    body = bytes([len(data), address >> 8, address & 0xFF, rtype]) + data
    return b":" + (body + bytes([(-sum(body)) & 0xFF])).hex().upper().encode()


def hex_file(image, eol=b"\r\n"):
    text = hex_record(0x04, b"\0\0") + eol
    for i in range(0, len(image), 16):
        text += hex_record(0x00, image[i:i + 16], i) + eol
    return text + hex_record(0x01, b"") + eol


write("fuzz_intelhex", "image-300", hex_file(bytes((i * 7 + 1) & 0xFF for i in range(300))))
write("fuzz_intelhex", "image-lf", hex_file(bytes(range(40)), b"\n"))
write("fuzz_intelhex", "start-record", hex_record(0x00, b"\1\2\3", 0x100) + b"\n" + hex_record(0x05, b"\x08\0\1\0")
      + b"\n" + hex_record(0x00, b"\xAA\xBB") + b"\n" + hex_record(0x01, b"") + b"\ngarbage\n")
write("fuzz_intelhex", "no-end", hex_record(0x00, b"\1\2\3") + b"\n")


def put(block, offset, data):
    block[offset:offset + len(data)] = data


def part_and_serial(block, offset):
    for at, text in ((0, b"123"), (4, b"4567"), (9, b"8901"), (14, b"AB12"), (40, b"12345"), (46, b"67"),
                     (49, b"8901")):
        put(block, offset + at, text)


def crc16(data):
    crc = 0xFFFF
    for byte in data:
        crc ^= byte << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021) if crc & 0x8000 else crc << 1
            crc &= 0xFFFF
    return crc


current = bytearray(1024)
put(current, 0, b"\1\1\0r")
put(current, 4, b"\1\2\3rBOOT")
put(current, 72, struct.pack("<IH", 0x1234, 0xA1B2))
put(current, 80, b"\4\5\6rMAIN")
put(current, 148, struct.pack("<IH", 0xABCDEF, 0xC3D4))
part_and_serial(current, 156)
put(current, 236, b"\1\2\3")
put(current, 1022, struct.pack("<H", crc16(current[:1022])))
write("fuzz_firmware", "block-1.1.0", b"\1" + bytes(current))
old = bytearray(1024)
put(old, 0, b"\1\0\0\0")
put(old, 12, struct.pack("<III", 0x102, 1, 2))
put(old, 24, struct.pack("<IH", 0x12345, 0xBEEF))
put(old, 52, struct.pack("<III", 3, 4, 5))
put(old, 64, struct.pack("<IH", 0xABCDEF, 0x1234))
part_and_serial(old, 92)
write("fuzz_firmware", "block-1.0.0", b"\1" + bytes(old))
write("fuzz_firmware", "block-cut", b"\0" + bytes(old[:300]))
write("fuzz_firmware", "block-long", b"\1" + bytes(current) + b"\0")

for path in sorted(glob.glob(os.path.join(root, "tests", "app", "golden", "userPrefs_*.json"))):
    with open(path, "rb") as f:
        write("fuzz_prefs", os.path.basename(path).replace(".json", ""), b"\0" + f.read())
write("fuzz_prefs", "prefs-not-object", b"\0[1,2]")
write("fuzz_prefs", "tags", b"\1" + compact({"good": {"Meter": ["m1", "m2"], "Ct": ["c1"]},
                                             "other": {"Vt": ["v1"], "Site": ["s1"], "MeterStation": ["ms1"]}}))
write("fuzz_prefs", "tags-bad", b"\1" + b'{"good":{"Meter":["m1"]},"bad":{"Meter":["s","s"]},"x":"y",'
      b'"z":{"Xyz":["x"]},"n":{"Meter":[4]}}')

# --- User queries -------------------------------------------------------------
queries = [
    b"SELECT * FROM Meter WHERE meterSerial IN ${serials}\1('A1','B2')",
    b"SELECT meterSerial, recordKey AS k FROM Meter ORDER BY k",
    b"SELECT count(*) FROM Meter -- DELETE\n",
    b"/* note */ SELECT 'a;b' AS x;",
    b"PRAGMA table_info(Meter)",
    b"WITH t(x) AS (SELECT 1 UNION ALL SELECT 2) SELECT x FROM t",
    b"SELECT m.meterSerial FROM Meter m JOIN Site s ON s.recordKey = m.recordKey",
    b"SELECT ${a}, ${b}\1 1\1 2",
    b"SELECT name FROM sqlite_master WHERE type = 'table'",
    b"SELECT upper(meterSerial), length(meterSerial) FROM Meter LIMIT 3",
]
for i, q in enumerate(queries):
    write("fuzz_checkquery", "query%02d" % i, q)

# --- Chunked reads ------------------------------------------------------------
def db_chunks(payload, parts):
    size = (len(payload) + parts - 1) // parts
    out = b""
    for n in range(parts):
        cut = payload[n * size:(n + 1) * size]
        out += compact({"chunkNumber": n + 1, "totalChunks": parts,
                        "data": base64.b64encode(cut).decode()}) + b"\0"
    return out


write("fuzz_chunked", "database-3", bytes([0, 255, 5]) + db_chunks(b"SQLite format 3\0" + bytes(40), 3))
write("fuzz_chunked", "database-1", bytes([0, 2, 1]) + db_chunks(b"abc", 1))


# Databases whose schema would cost 100 MB of text for each of 100 rows if
# anything read them (made with a cheap width, then swapped in the schema
# text), and one with a trigger; pages of 512 bytes keep each file under the
# 4,081 bytes a download here may hold.
def hostile_database(extra_columns="", after="", slow_width=False):
    import sqlite3
    import tempfile
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "hostile.db")
        con = sqlite3.connect(path)
        con.execute("PRAGMA page_size = 512")
        con.execute("CREATE TABLE Extra(recordKey INTEGER PRIMARY KEY, x TEXT%s)" % extra_columns)
        con.execute("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 100) "
                    "INSERT INTO Extra(recordKey, x) SELECT k, 'x' FROM n")
        if after:
            con.execute(after)
        con.commit()
        if slow_width:
            con.execute("PRAGMA writable_schema = ON")
            con.execute("UPDATE sqlite_master SET sql = replace(replace(sql, '5+recordKey', '100000000+recordKey'), "
                        "'5+0', '100000000+0')")
            con.commit()
        con.close()
        with open(path, "rb") as f:
            data = f.read()
    assert len(data) <= 1 + 255 * 16, len(data)
    return data


slow = "length(printf('%.*c', 5+recordKey, 'x'))"
hostile = {
    "expression-index": hostile_database(after="CREATE INDEX i ON Extra(%s)" % slow, slow_width=True),
    "partial-index": hostile_database(after="CREATE INDEX p ON Extra(x) WHERE %s > 0" % slow, slow_width=True),
    "check": hostile_database(extra_columns=", CHECK(%s > 0)" % slow, slow_width=True),
    "generated-column": hostile_database(extra_columns=", b AS (%s)" % slow, slow_width=True),
    "default": hostile_database(extra_columns=", y TEXT DEFAULT (length(printf('%.*c', 5+0, 'x')))",
                                slow_width=True),
    "trigger": hostile_database(after="CREATE TRIGGER t AFTER INSERT ON Extra BEGIN DELETE FROM Extra; END"),
}
for name, data in hostile.items():
    write("fuzz_chunked", "database-hostile-" + name, bytes([0, 255, 3]) + db_chunks(data, 4))


def status_chunks(payload, parts):
    size = (len(payload) + parts - 1) // parts
    out = b""
    for n in range(parts):
        cut = payload[n * size:(n + 1) * size]
        out += compact({"uuid": "$u", "errorCode": 0, "chunkNumber": n + 1, "totalChunks": parts,
                        "data": base64.b64encode(cut).decode()}) + b"\0"
    return out


status = compact({"systemStatus": {"operatingMode": "sequence", "numOfJClients": 2,
                                   "userInputStateMsg": "x", "scanning": True}})
write("fuzz_chunked", "status-3", bytes([1, 5, 40]) + status_chunks(status, 3))
write("fuzz_chunked", "status-1", bytes([1, 1, 40]) + status_chunks(status, 1))
write("fuzz_chunked", "status-error", bytes([1, 3, 40]) + b'{"uuid":"$u","errorCode":12}\0')

# --- Documents ----------------------------------------------------------------
documents = type_list("fuzz_documents.cpp")
for i, t in enumerate(documents):
    write("fuzz_documents", "%s-empty" % t, bytes([i]) + b"{}")
goldens = {"TestSetup": "testsetup_*.json", "WfgSetup": "wfgsetup_*.json",
           "MetAcquire": "metAcquire.json", "MetCalibration_4_0_0": "metCalibration.json",
           "Sequence": "sequence.json"}
for t, pattern in goldens.items():
    for name, doc in golden(pattern):
        write("fuzz_documents", name.replace(".json", ""), bytes([documents.index(t)]) + compact(doc))

# --- Row readers --------------------------------------------------------------
records = type_list("fuzz_rows.cpp")
for i, t in enumerate(records):
    write("fuzz_rows", "%s-empty" % t, bytes([i]))
    write("fuzz_rows", "%s-values" % t,
          bytes([i]) + b"\1".join([b"123", b"user", b"2024-03-05T07:08:09Z", b"0", b"1.5", b"x", b"-2",
                                   b"true", b"", b"[1,2]", b"{}"]) + b"\1")
