#!/usr/bin/python3
"""Writes the CSV fixtures of tests/csv/fixtures/, each as the program named writes it:

  mail-program-gbk.csv  a Chinese desktop mail program's export: GBK without a byte order
                        mark, its Chinese headings, a note with a line break inside quotes,
                        "0/0/00" for no birthday, a heading no layout knows
  web-mail.csv          a web-mail contacts export: UTF-8 without a mark, First/Last Name,
                        numbered "E-mail 1 - Value" / "Phone 1 - Label" columns, several values
                        in one cell joined by " ::: ", Labels with the service's own groups
  own-utf16-tab.txt     the program's own headings as a spreadsheet saves "Unicode text":
                        UTF-16 with its mark, tab separated, CRLF
  unknown.csv           headings of none of the layouts

Usage: make_fixtures.py [output folder]   (default: tests/csv/fixtures)
"""
import csv
import io
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "tests", "csv",
                                                         "fixtures")

OWN = ["姓名", "年龄", "性别", "分组", "电话", "手机", "传真", "QQ", "MSN", "邮箱", "邮编",
       "证件类型", "证件号码", "银行帐号", "开户银行", "开户名", "家庭地址", "公司名称",
       "公司电话", "公司传真", "部门名称", "职位名称", "公司地址", "公司网址", "备注", "生日",
       "创建时间", "首拼"]


def table(rows, delimiter=","):
    out = io.StringIO()
    csv.writer(out, delimiter=delimiter, lineterminator="\r\n").writerows(rows)
    return out.getvalue()


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def mail_program():
    headings = ["名", "中间名", "姓", "公司", "部门", "职务", "商务电话", "商务传真", "住宅电话",
                "住宅传真", "移动电话", "电子邮件地址", "电子邮件类型", "电子邮件 2 地址", "生日",
                "备注", "网页", "住宅地址", "住宅所在地的邮政编码", "商务地址", "爱好"]
    rows = [headings,
            ["三", "", "张", "岚舟科技", "研发部", "工程师", "010-88886666", "010-88886667",
             "010-66668888", "010-66668889", "13800138000", "zhangsan@example.org", "SMTP",
             "zs@example.net", "1985/4/12", "第一行\r\n第二行，带逗号,和\"引号\"", "http://example.org",
             "北京市海淀区中关村大街1号", "100080", "北京市朝阳区建国路88号", "围棋"],
            ["", "", "", "只有公司", "", "", "", "", "", "", "", "", "", "", "0/0/00", "", "", "",
             "", "", ""]]
    write("mail-program-gbk.csv", table(rows).encode("gbk"))


def web_mail():
    headings = ["First Name", "Middle Name", "Last Name", "Nickname", "Birthday", "Notes",
                "Labels", "E-mail 1 - Label", "E-mail 1 - Value", "Phone 1 - Label",
                "Phone 1 - Value", "Phone 2 - Label", "Phone 2 - Value", "Phone 3 - Label",
                "Phone 3 - Value", "Address 1 - Label", "Address 1 - Formatted",
                "Address 1 - Postal Code", "Organization Name", "Organization Title",
                "Organization Department", "Website 1 - Value"]
    rows = [headings,
            ["Lei", "", "Li", "Ray", "1990-01-02", "met at work", "* myContacts ::: 同学",
             "* Home", "li@example.org ::: lei@example.net", "Mobile", "139 0000 1111 ::: 139 0000 2222",
             "Work Fax", "020-1234", "公司总机", "400-800", "Home", "广州市天河路1号", "510000",
             "Example Ltd", "Manager", "Sales", "https://example.org/li"],
            ["娜", "", "欧阳", "", "", "", "* starred", "", "", "", "", "", "", "", "", "", "", "",
             "", "", "", ""]]
    write("web-mail.csv", table(rows).encode("utf-8"))


def own_utf16():
    rows = [OWN,
            ["王五", "40", "男", "客户", "021-1", "137", "", "", "", "", "", "", "", "", "", "",
             "上海市", "", "", "", "", "", "", "", "备注\t带制表符", "1970-05-06",
             "2012-03-05 09:05:04", "ww"]]
    write("own-utf16-tab.txt", "\ufeff".encode("utf-16-le") + table(rows, "\t").encode("utf-16-le"))


def unknown():
    write("unknown.csv", table([["名称", "号码"], ["张三", "123"]]).encode("utf-8"))


def main():
    os.makedirs(OUT, exist_ok=True)
    mail_program()
    web_mail()
    own_utf16()
    unknown()


if __name__ == "__main__":
    main()
