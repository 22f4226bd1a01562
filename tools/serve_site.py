#!/usr/bin/env python3
"""Serves the page's folder (build-web/site/) on this machine with the headers it wants: every
file revalidated on each request (Cache-Control: no-cache; the names carry no version, so none
may be kept unasked), and the right type for each, text for the licences and replays.
  tools/serve_site.py FOLDER [--bind ADDRESS] [--port N]
"""
import argparse
import functools
import http.server
import sys

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.webmanifest': 'application/manifest+json',
    '.png': 'image/png',
    '.txt': 'text/plain; charset=utf-8',
    '.vrp': 'text/plain; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    # The program and its data compressed: the page unpacks them itself, so they go as they are,
    # with no Content-Encoding that the browser would undo first.
    '.gz': 'application/gzip',
}


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    def guess_type(self, path):
        for ending, kind in TYPES.items():
            if path.endswith(ending):
                return kind
        return 'application/octet-stream'

    def end_headers(self):
        self.send_header('Cache-Control', 'no-cache')
        self.send_header('X-Content-Type-Options', 'nosniff')
        super().end_headers()


def main():
    parser = argparse.ArgumentParser(description='Serves the page of the browser build.')
    parser.add_argument('folder')
    parser.add_argument('--bind', default='127.0.0.1')
    parser.add_argument('--port', type=int, default=8000)
    options = parser.parse_args()
    handler = functools.partial(SiteHandler, directory=options.folder)
    with http.server.ThreadingHTTPServer((options.bind, options.port), handler) as server:
        print('serving %s on http://%s:%d/' % (options.folder, options.bind, server.server_address[1]), flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
