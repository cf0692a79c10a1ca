#!/usr/bin/python3
"""Writes the vCard fixtures of tests/vcard/fixtures/, each showing one case the reader
must get right, as the programs that write such files do.

  qp-soft-break.vcf   version 2.1 from a phone: quoted-printable UTF-8 with soft line breaks
  gb2312.vcf          version 2.1 from a desktop mail program: GB2312, quoted-printable and
                      8-bit, and a card without CHARSET in GB2312 bytes
  folded-photo.vcf    a 3.0 card with a folded base64 PHOTO, and a 2.1 card whose base64
                      lines are not indented and end with an empty line
  type-list.vcf       TYPE in every spelling, Apple's grouped items, VALUE=uri, version 4.0
  vobject.vcf         written by Python's vobject (Debian python3-vobject), the library the
                      CardDAV servers use

Usage: make_fixtures.py [output folder]   (default: tests/vcard/fixtures)
"""

import base64
import os
import sys

import vobject

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "tests", "vcard",
                                                         "fixtures")


def qp(text, charset="utf-8", width=22):
    """Quoted-printable of every byte, broken by soft line breaks ("=" at the line end)."""
    encoded = "".join("=%02X" % b for b in text.encode(charset))
    lines = [encoded[i:i + width] for i in range(0, len(encoded), width)]
    return "=\r\n".join(lines)


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def qp_soft_break():
    note = "第一行备注\n第二行：很长的一段文字，需要好几行才能写完"
    card = ("BEGIN:VCARD\r\nVERSION:2.1\r\n"
            "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:" + qp("张") + ";" + qp("三") + ";;;\r\n"
            "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:" + qp("张三") + "\r\n"
            "TEL;CELL:13800138000\r\n"
            "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:" + qp(note.replace("\n", "\r\n")) + "\r\n"
            "END:VCARD\r\n")
    write("qp-soft-break.vcf", card.encode("ascii"))


def gb2312():
    first = ("BEGIN:VCARD\r\nVERSION:2.1\r\n"
             "N;CHARSET=GB2312;ENCODING=QUOTED-PRINTABLE:" + qp("欧阳", "gb2312") + ";" +
             qp("娜娜", "gb2312") + "\r\n"
             "FN;CHARSET=GB2312;ENCODING=QUOTED-PRINTABLE:" + qp("欧阳娜娜", "gb2312") + "\r\n"
             "ORG;CHARSET=GB2312;ENCODING=QUOTED-PRINTABLE:" + qp("北京岚舟科技;研发部", "gb2312") +
             "\r\n"
             "TEL;WORK;VOICE:010-88886666\r\n"
             "TEL;WORK;FAX:010-88886667\r\n"
             "END:VCARD\r\n").encode("ascii")
    second = ("BEGIN:VCARD\r\nVERSION:2.1\r\n".encode("ascii") +
              "FN;CHARSET=GB2312;ENCODING=8BIT:李四\r\n".encode("gb2312") +
              "ADR;HOME;CHARSET=GB2312:;;中关村大街1号;海淀区;北京市;100080;中国\r\n".encode("gb2312") +
              b"END:VCARD\r\n")
    # No CHARSET at all, as older mail programs write: GB2312 bytes, not valid UTF-8.
    third = ("BEGIN:VCARD\r\nVERSION:2.1\r\n".encode("ascii") + "FN:王五\r\n".encode("gb2312") +
             "TITLE:经理\r\n".encode("gb2312") + b"END:VCARD\r\n")
    write("gb2312.vcf", first + second + third)


def folded_photo():
    photo = base64.b64encode(bytes(range(256)) * 2).decode("ascii")
    folded = "PHOTO;ENCODING=b;TYPE=JPEG:" + photo
    lines = [folded[:75]] + [" " + folded[i:i + 74] for i in range(75, len(folded), 74)]
    first = ("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:赵六\r\n" + "\r\n".join(lines) + "\r\n"
             "TEL;TYPE=CELL:13911112222\r\nEND:VCARD\r\n")
    unindented = [photo[i:i + 76] for i in range(0, len(photo), 76)]
    second = ("BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Li Lei\r\nPHOTO;JPEG;ENCODING=BASE64:" +
              "\r\n".join(unindented) + "\r\n\r\n"
              "TEL;HOME:020-12345678\r\nEND:VCARD\r\n")
    write("folded-photo.vcf", (first + second).encode("utf-8"))


def type_list():
    cards = [
        "BEGIN:VCARD\nVERSION:3.0\nFN:类型\n"
        "TEL;TYPE=cell:111\n"
        "TEL;type=CELL;type=VOICE:112\n"
        "TEL;TYPE=\"work,voice\":221\n"
        "TEL;TYPE=\"work,fax\":222\n"
        "TEL;TYPE=fax:331\n"
        "TEL:441\n"
        "item1.TEL:551\n"
        "item1.X-ABLabel:公司总机\n"
        "EMAIL;TYPE=INTERNET:second@example.org\n"
        "EMAIL;TYPE=INTERNET,PREF:first@example.org\n"
        "END:VCARD\n",
        "BEGIN:VCARD\nVERSION:2.1\nFN:Bare Types\nTEL;CELL:13700000001\nTEL;WORK;FAX:020-1\n"
        "TEL;HOME;VOICE:020-2\nEND:VCARD\n",
        "BEGIN:VCARD\nVERSION:4.0\nFN:四点零\nTEL;VALUE=uri;TYPE=\"cell,voice\":tel:+86-139-0000-1111\n"
        "TEL;VALUE=uri;TYPE=work:tel:+86-10-6666-8888\nEMAIL;PREF=1:si@example.org\n"
        "BDAY:19850412\nIMPP;PREF=1:qq:123456\nIMPP:msnim:si@hotmail.com\n"
        "GENDER:F\nEND:VCARD\n",
    ]
    write("type-list.vcf", "".join(cards).encode("utf-8"))


def vobject_card():
    card = vobject.vCard()
    card.add("n").value = vobject.vcard.Name(family="诸葛", given="亮")
    card.add("fn").value = "诸葛亮"
    tel = card.add("tel")
    tel.value = "13512345678"
    tel.type_param = "CELL"
    tel = card.add("tel")
    tel.value = "028-5555666"
    tel.type_param = "HOME"
    tel = card.add("tel")
    tel.value = "028-5555667"
    tel.type_paramlist = ["WORK", "FAX"]
    email = card.add("email")
    email.value = "kongming@example.org"
    email.type_param = "INTERNET"
    card.add("org").value = ["蜀汉丞相府", "军师处"]
    card.add("title").value = "丞相"
    adr = card.add("adr")
    adr.value = vobject.vcard.Address(street="武侯祠大街231号", city="成都市", region="四川省",
                                      code="610041", country="")
    adr.type_param = "HOME"
    card.add("url").value = "https://example.org/kongming"
    card.add("note").value = "鞠躬尽瘁，死而后已\n第二行; 带分号, 和逗号 \\ 反斜杠 😀"
    card.add("bday").value = "1981-07-23"
    card.add("categories").value = ["同事", "三国"]
    card.add("x-qq").value = "10001"
    card.add("nickname").value = "卧龙"
    write("vobject.vcf", card.serialize().encode("utf-8"))


def main():
    os.makedirs(OUT, exist_ok=True)
    qp_soft_break()
    gb2312()
    folded_photo()
    type_list()
    vobject_card()


if __name__ == "__main__":
    main()
