"""A generated league served as a plain web server serves it: no charset in the
headers. Every page must be pure ASCII, carry its names as character
references, and every link from the home page, the site map and each page
must resolve.

    published_site.py QFF_EXECUTABLE
"""

import functools
import http.server
import os
import subprocess
import sys
import tempfile
import threading
import unittest
import urllib.error
import urllib.parse
import urllib.request
from html.parser import HTMLParser

QFF = None
LEAGUE = "1"
# One name in UTF-8 as a window stores it, one in Windows-1252 bytes as an
# old statistics file brings it.
UTF8_NAME = "Müller & Søn FC".encode("utf-8")
CP1252_NAME = b"Caf\xe9 Ol\xe9"
BACKGROUND = "field.gif"


class LinkParser(HTMLParser):
    def __init__(self):
        super().__init__()
        self.links = []
        self.title = ""
        self._in_title = False
        self.viewport = False

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name in ("href", "src", "background") and value:
                self.links.append(value)
        if tag == "meta" and ("name", "viewport") in attrs:
            self.viewport = True
        self._in_title = tag == "title"

    def handle_endtag(self, tag):
        if tag == "title":
            self._in_title = False

    def handle_data(self, data):
        if self._in_title:
            self.title += data


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def qff(workdir, *args):
    run = subprocess.run([QFF, "--workdir", workdir, *args], capture_output=True)
    if run.returncode != 0:
        raise AssertionError(f"qff {' '.join(map(str, args))}: {run.stderr.decode(errors='replace')}")
    return run.stdout


def build_league(workdir):
    qff(workdir, "demo", "--year", "2003")
    qff(workdir, "franchise", "rename", "1", UTF8_NAME)
    qff(workdir, "franchise", "rename", "2", CP1252_NAME)
    with open(os.path.join(workdir, BACKGROUND), "wb") as image:
        image.write(b"GIF89a\x01\x00\x01\x00\x00\x00\x00;")
    qff(workdir, "prefs", "set", "8008", BACKGROUND)
    qff(workdir, "reports", "--league", LEAGUE, "--week", "6")
    qff(workdir, "reports", "--league", LEAGUE, "--season")
    qff(workdir, "site", "--league", LEAGUE)


class PublishedSite(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.workdir_holder = tempfile.TemporaryDirectory()
        cls.workdir = cls.workdir_holder.name
        build_league(cls.workdir)
        handler = functools.partial(QuietHandler, directory=cls.workdir)
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.base = f"http://127.0.0.1:{cls.server.server_address[1]}/"
        cls.pages = cls.crawl()

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()
        cls.workdir_holder.cleanup()

    @classmethod
    def url(cls, relative):
        return urllib.parse.urljoin(cls.base, urllib.parse.quote(relative))

    @classmethod
    def fetch(cls, url):
        with urllib.request.urlopen(url) as response:
            return response.headers.get("Content-Type", ""), response.read()

    @classmethod
    def crawl(cls):
        """Every page reachable from the home page and the site map, with
        what it links to and the links that did not resolve."""
        start = [cls.url("Scratch/index.htm"), cls.url("Report Site Map.htm")]
        pages, queue, broken, checked = {}, list(start), [], set()
        while queue:
            url = queue.pop()
            if url in pages:
                continue
            content_type, body = cls.fetch(url)
            parser = LinkParser()
            parser.feed(body.decode("latin-1"))
            targets = [urllib.parse.urljoin(url, link).split("#")[0] for link in parser.links]
            pages[url] = {"type": content_type, "body": body, "parser": parser, "links": targets}
            for target in set(targets) - checked:
                checked.add(target)
                try:
                    cls.fetch(target)
                except urllib.error.HTTPError as error:
                    broken.append((url, target, error.code))
                    continue
                if target.lower().endswith(".htm") and target not in pages:
                    queue.append(target)
        cls.broken = broken
        return pages

    def report_pages(self):
        return {url: page for url, page in self.pages.items() if "/Demo%20League%201/" in url}

    def test_every_link_resolves(self):
        self.assertEqual(self.broken, [])
        self.assertGreater(len(self.report_pages()), 20)

    def test_the_server_names_no_charset_and_every_page_is_ascii(self):
        for url, page in self.pages.items():
            self.assertNotIn("charset", page["type"].lower())
            self.assertTrue(page["body"].isascii(), url)

    def test_names_arrive_as_character_references(self):
        everything = b"".join(page["body"] for page in self.pages.values())
        for reference in (b"M&#252;ller &amp; S&#248;n FC", b"Caf&#233; Ol&#233;"):
            self.assertTrue(reference in everything, reference)

    def test_every_report_page_leads_home_and_to_the_site_map(self):
        home = self.url("Scratch/index.htm")
        site_map = self.url("Report Site Map.htm")
        for url, page in self.report_pages().items():
            self.assertIn(home, page["links"], url)
            self.assertIn(site_map, page["links"], url)

    def test_titles_name_the_league_and_the_weeks(self):
        titles = [page["parser"].title for page in self.report_pages().values()]
        for title in titles:
            self.assertTrue(title.startswith("Demo League 1 - "), title)
            self.assertRegex(title, r" - (All Weeks|Week \d+|Weeks \d+ to \d+)$")
        self.assertEqual(len(titles), len(set(titles)))

    def test_pages_are_laid_out_for_phones(self):
        for url, page in self.report_pages().items():
            self.assertTrue(page["parser"].viewport, url)

    def test_the_background_image_resolves_from_every_folder(self):
        image = self.url(BACKGROUND)
        for url, page in self.report_pages().items():
            self.assertIn(image, page["links"], url)


if __name__ == "__main__":
    QFF = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
