"""Runs Debian's pyftpdlib for client tests: bound to a loopback address on a port the system
picks, serving a given root to one user (full rights) and to anonymous (read only).

The port goes to standard output as one line once the server listens. The user's password comes
from the environment (FTP_TEST_PASSWORD) so that it never shows in a process list. The server
runs until it is killed.
"""
import argparse
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", default="tester")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--anonymous-root")
    args = parser.parse_args()

    logging.basicConfig(level=logging.WARNING)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, os.environ.get("FTP_TEST_PASSWORD", ""), args.root,
                        perm="elradfmwMT")
    authorizer.add_anonymous(args.anonymous_root or args.root, perm="elr")

    handler = FTPHandler
    handler.authorizer = authorizer
    handler.banner = "test server ready"
    handler.permit_foreign_addresses = False
    server = FTPServer((args.host, 0), handler)
    server.max_cons = 64
    print(server.address[1], flush=True)
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    sys.exit(main())
