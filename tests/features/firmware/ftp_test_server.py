#!/usr/bin/env python3
"""Loopback firmware server for the tests: pyftpdlib on 127.0.0.1, a port the system picks.

Serves --root read-only to one user; with --cert/--key the server demands TLS (explicit FTPS)
on control and data. Prints "port <n>" once it listens, then serves until it is killed.
"""
import argparse
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.servers import FTPServer


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--user", required=True)
    ap.add_argument("--password", required=True)
    ap.add_argument("--cert")
    ap.add_argument("--key")
    a = ap.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(a.user, a.password, a.root, perm="elr")
    if a.cert:
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler

        class DataChannel(TLS_DTPHandler):
            # A client may start the data channel's TLS handshake before it sends the
            # transfer command: the channel stays open while the handshake runs.
            def readable(self):
                if self._ssl_accepting or self._ssl_want_read:
                    return True
                return super().readable()

        handler = TLS_FTPHandler
        handler.dtp_handler = DataChannel
        handler.tls_control_required = True
        handler.tls_data_required = True
        # A session id context of its own, so clients may resume the control channel's TLS
        # session on the data channel (without one OpenSSL refuses the resumption).
        from OpenSSL import SSL
        ctx = SSL.Context(SSL.TLS_SERVER_METHOD)
        ctx.use_certificate_chain_file(a.cert)
        ctx.use_privatekey_file(a.key)
        ctx.set_options(SSL.OP_NO_SSLv2 | SSL.OP_NO_SSLv3 | SSL.OP_NO_COMPRESSION)
        ctx.set_session_id(b"tarvik-fw-test")
        handler.ssl_context = ctx
    else:
        from pyftpdlib.handlers import FTPHandler
        handler = FTPHandler
    handler.authorizer = authorizer
    handler.passive_ports = None
    handler.banner = "test server ready"

    server = FTPServer(("127.0.0.1", 0), handler)
    print("port %d" % server.address[1], flush=True)
    sys.stdout.flush()
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
