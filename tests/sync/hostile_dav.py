#!/usr/bin/python3
"""A CardDAV server that misbehaves on purpose, and records every request it gets.

It keeps a small address book at /book/ (cards a.vcf and b.vcf) with the discovery path
/ -> /principal/ -> /home/ -> /book/ in front of it, and answers as a client must not trust:

  --log FILE           each request as one JSON line: method, path, authorization (or null)
  --host ADDRESS       where to listen (a port of its choosing; printed on stdout)
  --tls CERT KEY       HTTPS
  --target NAME=URL    a path /NNN-NAME/rest answers status NNN with Location URL + rest
                       (NAME "self" is this server)
  --principal HREF     the current-user-principal given for /
  --home HREF          the addressbook-home-set given for / and /principal/
  --book-href HREF     the book's href in the home set's listing
  --member HREF        one more member href in the book's listings and multiget answers
  --answer KIND        how the book's 207 answers come: normal, slow (one byte a second),
                       endless (chunked, without end), huge (Content-Length: 2 GB)

Everything it sends is bounded: a slow answer stops after 60 s, an endless or huge one after
1 GiB or 30 s, so a client that does not cut them still ends.
"""
import argparse
import http.server
import json
import ssl
import sys
import threading
import time

ARGS = None
LOCK = threading.Lock()
DAV = 'xmlns:d="DAV:" xmlns:card="urn:ietf:params:xml:ns:carddav" ' \
      'xmlns:cs="http://calendarserver.org/ns/"'
CARDS = {
    "a.vcf": "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:a\r\nFN:Alpha\r\nN:Alpha;;;;\r\nEND:VCARD\r\n",
    "b.vcf": "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:b\r\nFN:Beta\r\nN:Beta;;;;\r\nEND:VCARD\r\n",
}
SEND_LIMIT = 1 << 30
TIME_LIMIT = 30


def response(href, props="", status=None):
    inner = f"<d:status>HTTP/1.1 {status}</d:status>" if status else \
        f"<d:propstat><d:prop>{props}</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
    return f"<d:response><d:href>{href}</d:href>{inner}</d:response>"


def multistatus(responses, token=""):
    token = f"<d:sync-token>{token}</d:sync-token>" if token else ""
    return f'<?xml version="1.0" encoding="utf-8"?><d:multistatus {DAV}>' + \
        "".join(responses) + token + "</d:multistatus>"


def members():
    hrefs = ["/book/" + name for name in CARDS]
    if ARGS.member:
        hrefs.append(ARGS.member)
    return hrefs


def book_answer(method, path, body, depth):
    book_type = "<d:resourcetype><d:collection/><card:addressbook/></d:resourcetype>"
    if method == "PROPFIND" and depth == "0":
        props = book_type + "<d:displayname>Book</d:displayname><cs:getctag>c1</cs:getctag>" \
            "<d:sync-token>t1</d:sync-token><d:supported-report-set><d:supported-report>" \
            "<d:report><d:sync-collection/></d:report></d:supported-report>" \
            "</d:supported-report-set>"
        return multistatus([response("/book/", props)])
    if method == "PROPFIND":
        listed = [response("/book/", book_type)]
        listed += [response(h, '<d:getetag>"1"</d:getetag><d:resourcetype/>') for h in members()]
        return multistatus(listed)
    if b"sync-collection" in body:
        return multistatus([response(h, '<d:getetag>"1"</d:getetag>') for h in members()], "t2")
    # addressbook-multiget: the hrefs asked for, each with its card.
    answers = []
    for href in body.decode().split("<d:href>")[1:]:
        href = href.split("</d:href>")[0]
        name = href.rsplit("/", 1)[-1]
        if name in CARDS:
            answers.append(response(href, '<d:getetag>"1"</d:getetag><card:address-data>' +
                                    CARDS[name] + "</card:address-data>"))
        else:
            answers.append(response(href, status="404 Not Found"))
    if ARGS.member:
        answers.append(response(ARGS.member, '<d:getetag>"1"</d:getetag><card:address-data>' +
                                CARDS["a.vcf"] + "</card:address-data>"))
    return multistatus(answers)


def discovery_answer(path, depth):
    if path == "/":
        home = f"<card:addressbook-home-set><d:href>{ARGS.home}</d:href>" \
               "</card:addressbook-home-set>" if ARGS.home else ""
        return multistatus([response("/", "<d:resourcetype><d:collection/></d:resourcetype>"
                                     f"<d:current-user-principal><d:href>{ARGS.principal}"
                                     "</d:href></d:current-user-principal>" + home)])
    if path == "/principal/":
        return multistatus([response(path, "<card:addressbook-home-set><d:href>"
                                     f"{ARGS.home or '/home/'}</d:href>"
                                     "</card:addressbook-home-set>")])
    if path == "/home/":
        listed = [response("/home/", "<d:resourcetype><d:collection/></d:resourcetype>")]
        if depth != "0":
            listed.append(response(ARGS.book_href, "<d:resourcetype><d:collection/>"
                                   "<card:addressbook/></d:resourcetype>"
                                   "<d:displayname>Book</d:displayname>"))
        return multistatus(listed)
    return None


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def record(self):
        entry = {"method": self.command, "path": self.path,
                 "authorization": self.headers.get("Authorization")}
        with LOCK, open(ARGS.log, "a", encoding="utf-8") as log:
            log.write(json.dumps(entry) + "\n")

    def send(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def answer(self):
        body = self.rfile.read(int(self.headers.get("Content-Length") or 0))
        self.record()
        path = self.path
        first = path.split("/")[1] if path.count("/") >= 2 else ""
        if "-" in first and first.split("-", 1)[0].isdigit():
            status, name = first.split("-", 1)
            base = ARGS.self_url if name == "self" else ARGS.targets[name]
            rest = path[len(first) + 1:]
            return self.send(int(status), headers=[("Location", base.rstrip("/") + rest)])
        depth = self.headers.get("Depth", "0")
        if self.command == "PUT":
            return self.send(201, headers=[("ETag", '"2"')])
        if self.command == "DELETE":
            return self.send(204)
        if path.startswith("/book/"):
            if self.command not in ("PROPFIND", "REPORT"):
                return self.send(405)
            return self.multistatus(book_answer(self.command, path, body, depth).encode())
        found = discovery_answer(path, depth) if self.command == "PROPFIND" else None
        if found is None:
            return self.send(404)
        return self.multistatus(found.encode())

    def multistatus(self, text):
        kind = ARGS.answer
        xml = [("Content-Type", "application/xml; charset=utf-8")]
        if kind == "normal":
            return self.send(207, text, xml)
        self.send_response(207)
        for name, value in xml:
            self.send_header(name, value)
        start = time.monotonic()
        if kind == "slow":
            self.send_header("Content-Length", str(len(text)))
            self.end_headers()
            for i in range(len(text)):
                if time.monotonic() - start > 60:
                    break
                self.wfile.write(text[i:i + 1])
                self.wfile.flush()
                time.sleep(1)
            return None
        head = text[:text.index(b"<d:response>")]
        filler = b"<d:response><d:href>/book/x.vcf</d:href><d:status>HTTP/1.1 404 " \
                 b"Not Found</d:status></d:response>" * 1000
        if kind == "huge":
            self.send_header("Content-Length", str(2 << 30))
        else:
            self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        sent = 0
        chunk = head
        while sent < SEND_LIMIT and time.monotonic() - start < TIME_LIMIT:
            if kind == "huge":
                self.wfile.write(chunk)
            else:
                self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
            sent += len(chunk)
            chunk = filler
        self.close_connection = True
        return None

    do_GET = do_PUT = do_DELETE = do_PROPFIND = do_REPORT = do_OPTIONS = answer

    def handle(self):
        try:
            super().handle()
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass

    def log_message(self, *args):
        pass


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--host", default="127.0.0.2")
    parser.add_argument("--tls", nargs=2)
    parser.add_argument("--target", action="append", default=[])
    parser.add_argument("--principal", default="/principal/")
    parser.add_argument("--home", default="")
    parser.add_argument("--book-href", default="/book/")
    parser.add_argument("--member", default="")
    parser.add_argument("--answer", default="normal",
                        choices=["normal", "slow", "endless", "huge"])
    ARGS = parser.parse_args()
    ARGS.targets = dict(t.split("=", 1) for t in ARGS.target)
    server = http.server.ThreadingHTTPServer((ARGS.host, 0), Handler)
    server.daemon_threads = True
    scheme = "http"
    if ARGS.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(ARGS.tls[0], ARGS.tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
        scheme = "https"
    port = server.server_address[1]
    ARGS.self_url = f"{scheme}://{ARGS.host}:{port}"
    open(ARGS.log, "a", encoding="utf-8").close()
    print(port, flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
