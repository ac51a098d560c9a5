#!/usr/bin/python3
"""Every link and picture of README.md and the user guide (docs/*.md) resolves to a file in the
repository, and a link to a heading (file.md#heading) to a heading of that file.
Usage: links_test.py SOURCE_DIR"""

import pathlib
import re
import sys

LINK = re.compile(r'!?\[[^\]]*\]\(([^)\s]+)\)')
HEADING = re.compile(r'^#+ (.*)$', re.M)


def slug(heading):
    """The anchor a Markdown renderer gives a heading."""
    text = re.sub(r'[^\w\- ]', '', heading.strip().lower())
    return text.replace(' ', '-')


def code_free(text):
    """The text without its fenced code blocks, whose brackets are no links."""
    return re.sub(r'^```.*?^```', '', text, flags=re.M | re.S)


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    pages = [root / 'README.md'] + sorted((root / 'docs').glob('*.md'))
    failures = []
    links = 0
    for page in pages:
        for target in LINK.findall(code_free(page.read_text(encoding='utf-8'))):
            if re.match(r'[a-z]+:', target):
                continue  # a web address: not a file of the repository
            links += 1
            path, _, anchor = target.partition('#')
            file = (page.parent / path).resolve() if path else page
            where = '%s: %s' % (page.relative_to(root), target)
            if root not in file.parents or not file.is_file():
                failures.append(where + ': no such file in the repository')
            elif anchor and anchor not in {slug(h) for h in
                                           HEADING.findall(code_free(file.read_text('utf-8')))}:
                failures.append(where + ': no such heading')
    for failure in failures:
        print('FAIL:', failure)
    print('%d links in %d pages, %d broken' % (links, len(pages), len(failures)))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
