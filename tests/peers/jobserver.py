#!/usr/bin/python3
"""A loopback stand-in for the job server, for tests.

Listens on 127.0.0.1 (a free port, written to --port-file), records every request byte for
byte as <record-dir>/request-<n>.bin, and for a multipart/form-data POST writes its form fields
as <record-dir>/request-<n>.fields (name TAB value, one per line) and the Base64-decoded file
part as <record-dir>/request-<n>.file. Answers:
  GET  ...JobTask=ListGroups      the client groups, each followed by "<br>"
  GET  ...JobTask=ListSubFolders  the sub-folders of ClientGroup, each followed by "<br>"
  POST                            "200 OK" (or the status given by --post-status)
With --silent it accepts connections and never answers; --groups "A,B" lists other groups;
with --cut-post a POST's answer announces more body than it sends before the close.
"""
import argparse
import base64
import os
import re
import socket
import threading
import urllib.parse

GROUPS = ["GroupA", "GroupB"]
SUBFOLDERS = {"GroupA": ["Jobs", "Proofs"], "GroupB": ["Jobs"],
              # a list of some 40 KB, sent in many pieces
              "Large": ["Folder%04d" % i for i in range(3000)]}


def read_request(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(65536)
        if not chunk:
            return data
        data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    match = re.search(rb"(?i)\r\ncontent-length:\s*(\d+)", head)
    length = int(match.group(1)) if match else 0
    while len(body) < length:
        chunk = conn.recv(65536)
        if not chunk:
            break
        body += chunk
    return head + b"\r\n\r\n" + body


def record_multipart(request, stem):
    head, _, body = request.partition(b"\r\n\r\n")
    match = re.search(rb"boundary=([^\r\n;]+)", head)
    if not match:
        return
    delimiter = b"--" + match.group(1)
    fields = []
    for part in body.split(delimiter)[1:]:
        if part.startswith(b"--"):
            break
        part = part[2:] if part.startswith(b"\r\n") else part
        part_head, _, content = part.partition(b"\r\n\r\n")
        if content.endswith(b"\r\n"):
            content = content[:-2]
        name = re.search(rb'name="([^"]*)"', part_head)
        filename = re.search(rb'filename="([^"]*)"', part_head)
        if filename:
            fields.append((b"filename", filename.group(1)))
            with open(stem + ".file", "wb") as out:
                out.write(base64.b64decode(content, validate=True))
        elif name:
            fields.append((name.group(1), content))
    with open(stem + ".fields", "wb") as out:
        for key, value in fields:
            out.write(key + b"\t" + value + b"\n")


def answer_for(request, post_status, groups, cut_post=False):
    line = request.split(b"\r\n", 1)[0].decode("latin-1")
    method, _, rest = line.partition(" ")
    target = rest.split(" ")[0]
    if method == "POST":
        length = "20" if cut_post else "2"
        return ("HTTP/1.1 " + post_status + "\r\nContent-Length: " + length +
                "\r\n\r\nOK").encode()
    query = urllib.parse.parse_qs(urllib.parse.urlsplit(target).query)
    task = query.get("JobTask", [""])[0]
    if task == "ListGroups":
        body = "".join(g + "<br>" for g in groups)
    elif task == "ListSubFolders":
        group = query.get("ClientGroup", [""])[0]
        body = "".join(f + "<br>" for f in SUBFOLDERS.get(group, []))
    else:
        return b"HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n"
    data = body.encode()
    return b"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + \
        str(len(data)).encode() + b"\r\n\r\n" + data


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--record-dir", required=True)
    parser.add_argument("--silent", action="store_true")
    parser.add_argument("--post-status", default="200 OK")
    parser.add_argument("--groups", default=",".join(GROUPS))
    parser.add_argument("--cut-post", action="store_true")
    args = parser.parse_args()
    groups = args.groups.split(",")

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    with open(args.port_file + ".tmp", "w") as out:
        out.write(str(listener.getsockname()[1]))
    os.rename(args.port_file + ".tmp", args.port_file)

    count = 0
    held = []
    while True:
        conn, _ = listener.accept()
        if args.silent:
            held.append(conn)
            continue
        count += 1
        stem = os.path.join(args.record_dir, "request-%d" % count)
        request = read_request(conn)
        with open(stem + ".bin", "wb") as out:
            out.write(request)
        if request.startswith(b"POST"):
            record_multipart(request, stem)
        conn.sendall(answer_for(request, args.post_status, groups, args.cut_post))
        conn.close()


if __name__ == "__main__":
    main()
