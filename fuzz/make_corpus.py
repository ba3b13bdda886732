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
