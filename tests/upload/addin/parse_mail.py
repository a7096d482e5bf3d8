#!/usr/bin/env python3
"""Prints a saved e-mail as JSON: headers, text body, attachments (base64).

Usage: parse_mail.py FILE.eml
"""
import base64
import email
import email.policy
import json
import sys

with open(sys.argv[1], "rb") as f:
    msg = email.message_from_binary_file(f, policy=email.policy.default)

out = {"to": msg.get("To", ""), "cc": msg.get("Cc", ""), "bcc": msg.get("Bcc", ""),
       "from": msg.get("From", ""), "subject": msg.get("Subject", ""), "body": "", "attachments": {}}
for part in msg.walk():
    if part.is_multipart():
        continue
    name = part.get_filename()
    if name:
        out["attachments"][name] = base64.b64encode(part.get_payload(decode=True)).decode()
    elif part.get_content_type() == "text/plain":
        out["body"] += part.get_content()
print(json.dumps(out))
