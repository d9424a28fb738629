"""A mail server for the tests: takes every message on loopback and writes it
to a folder as msgN.from, msgN.to and msgN.eml (the data as received), and
every connection's bytes from the client, as they came, to connN.raw.

Usage: smtp_sink.py FOLDER [PORT [CERT KEY]] [--refuse-rcpt TEXT]
                    [--refuse-data TEXT]
Port 0 or absent: a free port below 32768, as the accounts keep the port in a
16-bit column.
With a certificate and key the server offers STARTTLS, and msgN.tls says
whether the message came over TLS ("1") or in clear ("0").
--refuse-rcpt: a recipient containing TEXT is answered 550.
--refuse-data: a message containing TEXT is answered 554 after its data.
Prints the port on the first line of standard output once it listens.
"""
import argparse
import asyncio
import errno
import os
import random
import ssl

from aiosmtpd.smtp import SMTP


class Sink:
    def __init__(self, folder, refuse_rcpt, refuse_data):
        self.folder = folder
        self.count = len([n for n in os.listdir(folder) if n.endswith(".eml")])
        self.connections = len([n for n in os.listdir(folder) if n.endswith(".raw")])
        self.refuse_rcpt = refuse_rcpt
        self.refuse_data = refuse_data.encode() if refuse_data else None

    async def handle_RCPT(self, server, session, envelope, address, options):
        if self.refuse_rcpt and self.refuse_rcpt in address:
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.refuse_data and self.refuse_data in envelope.original_content:
            return "554 5.6.0 Message refused by policy"
        self.count += 1
        base = os.path.join(self.folder, "msg%d" % self.count)
        with open(base + ".from", "wb") as f:
            f.write(envelope.mail_from.encode())
        with open(base + ".to", "wb") as f:
            f.write("\n".join(envelope.rcpt_tos).encode())
        with open(base + ".tls", "wb") as f:
            f.write(b"1" if session.ssl else b"0")
        # The message file comes last, so a reader never sees half a message.
        with open(base + ".tmp", "wb") as f:
            f.write(envelope.original_content)
        os.replace(base + ".tmp", base + ".eml")
        return "250 Message accepted"


class RecordingSMTP(SMTP):
    """Keeps what the client wrote, after TLS, before any parsing."""

    def __init__(self, sink, *args, **kwargs):
        super().__init__(sink, *args, **kwargs)
        self.sink = sink
        self.raw = None

    def connection_made(self, transport):
        if self.raw is None:  # not the second call that follows STARTTLS
            self.sink.connections += 1
            self.raw = os.path.join(self.sink.folder, "conn%d.raw" % self.sink.connections)
            open(self.raw, "wb").close()
        super().connection_made(transport)

    def data_received(self, data):
        with open(self.raw, "ab") as f:
            f.write(data)
        super().data_received(data)


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("port", nargs="?", type=int, default=0)
    parser.add_argument("cert", nargs="?")
    parser.add_argument("key", nargs="?")
    parser.add_argument("--refuse-rcpt")
    parser.add_argument("--refuse-data")
    args = parser.parse_args()
    loop = asyncio.get_running_loop()
    handler = Sink(args.folder, args.refuse_rcpt, args.refuse_data)
    tls = None
    if args.cert and args.key:
        tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls.load_cert_chain(args.cert, args.key)
    for attempt in range(200):
        chosen = args.port or random.randint(20000, 32767)
        try:
            server = await loop.create_server(
                lambda: RecordingSMTP(handler, decode_data=False, hostname="sink.test",
                                      tls_context=tls),
                "127.0.0.1", chosen, reuse_address=True)
            break
        except OSError as e:
            if args.port or e.errno != errno.EADDRINUSE:
                raise
    print(server.sockets[0].getsockname()[1], flush=True)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        pass
