"""A mail server for the tests: takes every message on loopback and writes it
to a folder as msgN.from, msgN.to and msgN.eml (the data as received).

Usage: smtp_sink.py FOLDER [PORT [CERT KEY]]
Port 0 or absent: a free port below 32768, as the accounts keep the port in a
16-bit column.
With a certificate and key the server offers STARTTLS, and msgN.tls says
whether the message came over TLS ("1") or in clear ("0").
Prints the port on the first line of standard output once it listens.
"""
import asyncio
import errno
import os
import random
import ssl
import sys

from aiosmtpd.smtp import SMTP


class Sink:
    def __init__(self, folder):
        self.folder = folder
        self.count = len([n for n in os.listdir(folder) if n.endswith(".eml")])

    async def handle_DATA(self, server, session, envelope):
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


async def main():
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    loop = asyncio.get_running_loop()
    handler = Sink(folder)
    tls = None
    if len(sys.argv) > 4:
        tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls.load_cert_chain(sys.argv[3], sys.argv[4])
    for attempt in range(200):
        chosen = port or random.randint(20000, 32767)
        try:
            server = await loop.create_server(
                lambda: SMTP(handler, decode_data=False, hostname="sink.test",
                             tls_context=tls),
                "127.0.0.1", chosen, reuse_address=True)
            break
        except OSError as e:
            if port or e.errno != errno.EADDRINUSE:
                raise
    print(server.sockets[0].getsockname()[1], flush=True)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        pass
