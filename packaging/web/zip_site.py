"""Packs the built site into a ZIP that unpacks to one folder, ready for any
static web host or to open index.html from the disk.

Each entry is written with the given time (the release's, in UTC, as a ZIP
has no time zone), a fixed mode and in name order, so that the same site
gives the same ZIP whoever packs it, wherever and whenever.

    python3 zip_site.py SITE_DIR OUT.zip TOP_FOLDER SOURCE_DATE_EPOCH
"""

import sys
import time
import zipfile
from pathlib import Path


def zip_site(site: Path, out: Path, top: str, epoch: int) -> None:
    stamp = time.gmtime(max(epoch, 315532800))[:6]  # a ZIP's times start in 1980
    files = sorted(path for path in site.rglob("*") if path.is_file())
    if not any(path.name == "index.html" for path in files):
        raise SystemExit(f"{site} holds no index.html: the site was not built")
    with zipfile.ZipFile(out, "w") as archive:
        for path in files:
            entry = zipfile.ZipInfo(f"{top}/{path.relative_to(site).as_posix()}", stamp)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.create_system = 3  # Unix, so that the mode below is read
            entry.external_attr = 0o100644 << 16
            archive.writestr(entry, path.read_bytes(), compresslevel=9)


if __name__ == "__main__":
    site_dir, out_zip, top_folder, source_date_epoch = sys.argv[1:]
    zip_site(Path(site_dir), Path(out_zip), top_folder, int(source_date_epoch))
