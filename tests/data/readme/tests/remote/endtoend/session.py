"""A planted end-to-end session: the only remote command a test sends."""
instrument.write("RCVR:PROC:START")
