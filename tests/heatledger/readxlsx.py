# Reads workbooks with openpyxl and prints what the tests compare, as one
# line of JSON per workbook: sheet names, every cell of the first sheet with
# its type, alignment and bold flag, and the widths of columns A to I.
# The paths come one a line on standard input, so that one interpreter
# serves a whole test run.
import datetime
import json
import sys

import openpyxl
from openpyxl.utils import get_column_letter


def describe(cell):
    value = cell.value
    if isinstance(value, datetime.datetime):
        kind, value = "datetime", value.isoformat(sep=" ")
    elif isinstance(value, datetime.time):
        kind, value = "time", value.isoformat()
    elif isinstance(value, bool):
        kind = "bool"
    elif isinstance(value, int):
        kind = "int"
    elif isinstance(value, float):
        kind = "float"
    elif isinstance(value, str):
        kind = "str"
    else:
        kind, value = "none", None
    return {
        "value": value,
        "type": kind,
        "horizontal": cell.alignment.horizontal,
        "vertical": cell.alignment.vertical,
        "bold": bool(cell.font.b),
    }


def read(path):
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    rows = [[describe(cell) for cell in row] for row in sheet.iter_rows()]
    widths = []
    for index in range(1, 10):
        letter = get_column_letter(index)
        dimension = sheet.column_dimensions.get(letter)
        widths.append(dimension.width if dimension is not None else None)
    return {"sheets": book.sheetnames, "rows": rows, "widths": widths,
            "maxColumn": sheet.max_column}


for line in sys.stdin:
    path = line.rstrip("\n")
    try:
        answer = read(path)
    except Exception as error:  # the test reports what went wrong
        answer = {"error": repr(error)}
    print(json.dumps(answer, ensure_ascii=False), flush=True)
