#!/usr/bin/python3
"""Writes the multistatus answers of tests/sync/fixtures/ as real servers give them to the
CardDAV client's requests (the same request bodies), for the answer parser's tests and fuzz
seeds. Radicale and xandikos are started on free 127.0.0.1 ports with temporary storage; a
missing server is left out. For each server <s>:

  <s>-propfind-state.xml      PROPFIND depth 0 on the book: getctag, sync-token,
                              supported-report-set, resourcetype
  <s>-propfind-depth1.xml     PROPFIND depth 1 on the book: getetag and resourcetype of the
                              book and its cards
  <s>-sync-collection.xml     sync-collection REPORT with the token from before one card was
                              changed and one removed: a sync-token and a 404 member
  <s>-multiget.xml            addressbook-multiget of two cards with address-data

and, written here rather than by a server:

  prefixes-multistatus.xml    the same kind of answer with a default namespace, odd prefixes,
                              a namespace declared again inside, CDATA address-data, a
                              propstat that failed (404) beside one that did not, a comment

Usage: make_fixtures.py [output folder]   (default: tests/sync/fixtures)
"""
import base64
import http.client
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "tests", "sync",
                                                         "fixtures")
PYTHON = "/usr/bin/python3"


def propfind_body(props):
    return ('<?xml version="1.0" encoding="utf-8"?>'
            '<d:propfind xmlns:d="DAV:" xmlns:card="urn:ietf:params:xml:ns:carddav" '
            'xmlns:cs="http://calendarserver.org/ns/"><d:prop>' + props +
            "</d:prop></d:propfind>")


STATE = propfind_body("<cs:getctag/><d:sync-token/><d:supported-report-set/><d:resourcetype/>")
LISTING = propfind_body("<d:getetag/><d:resourcetype/>")


def sync_body(token):
    return ('<?xml version="1.0" encoding="utf-8"?>'
            '<d:sync-collection xmlns:d="DAV:"><d:sync-token>' + token +
            "</d:sync-token><d:sync-level>1</d:sync-level>"
            "<d:prop><d:getetag/></d:prop></d:sync-collection>")


def multiget_body(hrefs):
    return ('<?xml version="1.0" encoding="utf-8"?>'
            '<card:addressbook-multiget xmlns:d="DAV:" '
            'xmlns:card="urn:ietf:params:xml:ns:carddav">'
            "<d:prop><d:getetag/><card:address-data/></d:prop>" +
            "".join("<d:href>%s</d:href>" % h for h in hrefs) + "</card:addressbook-multiget>")


def card(uid, name, phone):
    return ("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%s\r\nFN:%s\r\nN:%s;%s;;;\r\n"
            "TEL;TYPE=CELL:%s\r\nEND:VCARD\r\n" % (uid, name, name[0], name[1:], phone)).encode()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(port):
    for _ in range(200):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.2).close()
            return True
        except OSError:
            time.sleep(0.1)
    return False


class Server:
    def __init__(self, port, book):
        self.port, self.book = port, book
        self.auth = "Basic " + base64.b64encode(b"alice:x").decode()

    def send(self, verb, path, body=b"", headers=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=30)
        all_headers = {"Authorization": self.auth}
        all_headers.update(headers or {})
        connection.request(verb, path, body=body, headers=all_headers)
        answer = connection.getresponse()
        data = answer.read()
        connection.close()
        return answer.status, data

    def xml(self, verb, depth, body):
        status, data = self.send(verb, self.book, body.encode(),
                                 {"Depth": str(depth), "Content-Type": "application/xml"})
        if status != 207:
            raise RuntimeError("%s answered %d: %r" % (verb, status, data[:200]))
        return data

    def put(self, name, data):
        status, _ = self.send("PUT", self.book + name, data,
                              {"Content-Type": "text/vcard; charset=utf-8"})
        if status // 100 != 2:
            raise RuntimeError("PUT %s answered %d" % (name, status))


def capture(prefix, server):
    server.put("a.vcf", card("a-1", "张三", "139 0000 1111"))
    server.put("b.vcf", card("b-2", "李四", "139 0000 2222"))
    server.put("c.vcf", card("c-3", "王五", "139 0000 3333"))
    state = server.xml("PROPFIND", 0, STATE)
    token = re.search(rb"<[^>]*sync-token[^>]*>([^<]+)<", state).group(1).decode()
    listing = server.xml("PROPFIND", 1, LISTING)
    server.put("b.vcf", card("b-2", "李四", "139 0000 2223"))
    status, _ = server.send("DELETE", server.book + "c.vcf")
    if status // 100 != 2:
        raise RuntimeError("DELETE answered %d" % status)
    changes = server.xml("REPORT", 0, sync_body(token))
    multiget = server.xml("REPORT", 1,
                          multiget_body([server.book + "a.vcf", server.book + "b.vcf"]))
    for kind, data in (("propfind-state", state), ("propfind-depth1", listing),
                       ("sync-collection", changes), ("multiget", multiget)):
        with open(os.path.join(OUT, "%s-%s.xml" % (prefix, kind)), "wb") as f:
            f.write(data)


def run(prefix, command, prepare, book):
    folder = tempfile.mkdtemp()
    try:
        port = free_port()
        args = prepare(folder, port)
        process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            if not wait_for(port):
                raise RuntimeError(command + " did not start")
            capture(prefix, Server(port, book))
        finally:
            process.kill()
            process.wait()
    finally:
        shutil.rmtree(folder)


def radicale(folder, port):
    book = os.path.join(folder, "store", "collection-root", "alice", "book")
    os.makedirs(book)
    with open(os.path.join(book, ".Radicale.props"), "w") as f:
        f.write('{"tag": "VADDRESSBOOK", "D:displayname": "通讯录"}')
    with open(os.path.join(folder, "config"), "w") as f:
        f.write("[server]\nhosts = 127.0.0.1:%d\n[auth]\ntype = none\n"
                "[storage]\nfilesystem_folder = %s/store\n[rights]\ntype = owner_only\n"
                "[logging]\nlevel = error\n" % (port, folder))
    return [PYTHON, "-m", "radicale", "--config", os.path.join(folder, "config")]


def xandikos(folder, port):
    return ["xandikos", "-d", os.path.join(folder, "data"), "--defaults", "-l", "127.0.0.1",
            "-p", str(port)]


PREFIXES = """<?xml version="1.0" encoding="UTF-8"?>
<!-- namespaces as some servers write them: a default namespace, other prefixes -->
<multistatus xmlns="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav">
 <response>
  <href>/dav/%E9%80%9A%E8%AE%AF%E5%BD%95/</href>
  <propstat>
   <prop><resourcetype><collection/><C:addressbook/></resourcetype>
    <sync-token>http://example.org/ns/sync/42</sync-token>
    <x:getctag xmlns:x="http://calendarserver.org/ns/">42</x:getctag></prop>
   <status>HTTP/1.1 200 OK</status>
  </propstat>
  <propstat><prop><displayname/></prop><status>HTTP/1.1 404 Not Found</status></propstat>
 </response>
 <D:response xmlns:D="DAV:">
  <D:href>/dav/%E9%80%9A%E8%AE%AF%E5%BD%95/a.vcf</D:href>
  <D:propstat>
   <D:prop>
    <D:getetag>"a-1"</D:getetag>
    <card:address-data xmlns:card="urn:ietf:params:xml:ns:carddav"><![CDATA[BEGIN:VCARD
VERSION:3.0
UID:a-1
FN:张三 & <小张>
END:VCARD
]]></card:address-data>
   </D:prop>
   <D:status>HTTP/1.1 200 OK</D:status>
  </D:propstat>
 </D:response>
 <response><href>/dav/%E9%80%9A%E8%AE%AF%E5%BD%95/c.vcf</href>
  <status>HTTP/1.1 404 Not Found</status></response>
 <sync-token>http://example.org/ns/sync/43</sync-token>
</multistatus>
"""


def main():
    os.makedirs(OUT, exist_ok=True)
    if os.path.exists(PYTHON) and subprocess.call(
            [PYTHON, "-c", "import radicale"], stderr=subprocess.DEVNULL) == 0:
        run("radicale", "radicale", radicale, "/alice/book/")
    else:
        print("radicale is not installed: its answers are left out", file=sys.stderr)
    if shutil.which("xandikos"):
        run("xandikos", "xandikos", xandikos, "/user/contacts/addressbook/")
    else:
        print("xandikos is not installed: its answers are left out", file=sys.stderr)
    with open(os.path.join(OUT, "prefixes-multistatus.xml"), "w", encoding="utf-8") as f:
        f.write(PREFIXES)


if __name__ == "__main__":
    main()
