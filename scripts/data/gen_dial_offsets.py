#!/usr/bin/env python3
"""Writes the UTC offsets of the dialing-code table (tools/DialCodeTables.cpp) from the shipped
city list: a row takes the standard offset that cities.lst gives its country (one offset), or the
city named for it below (the capital of a country of several offsets, the place a row stands
for); a place the list lacks takes its tzdata zone's standard offset in the list's year, read from
the carried tzdata. A half or quarter hour is written as minutes ("+5:30", "+5:45").

    /usr/bin/python3 scripts/data/gen_dial_offsets.py [--check]

Prints each row it changes. --check changes nothing and fails when a row would change (run it
after remake-lists). A row that none of this places stops it with the row's name."""

import argparse
import datetime as dt
import os
import re

import tzsource
from datacommon import DATA, REPO, AtomicWriter, fail, require_file, run_main
from gen_dst_table import offset_minutes, read_cities

TABLE = os.path.join(REPO, "tools", "DialCodeTables.cpp")
ROW_COUNT = 244

# Rows the list holds under another name, or whose country keeps several offsets: the list's
# country and the city whose offset the row shows.
LISTED = {
    "Australia": ("Australia", "Sydney"),
    "Bahamas": ("The Bahamas", None),
    "Brazil": ("Brazil", "Brasilia"),
    "Canada": ("Canada", "Ottawa"),
    "Cape Verde Islands": ("Cape Verde", None),
    "China": ("China", "Beijing"),
    "Congo": ("Congo (Brazzaville)", None),
    "Ecuador": ("Ecuador", "Quito"),
    "ElSalvador": ("El Salvador", None),
    "France": ("France", "Paris"),
    "French Antilles": ("France", "Fort-de-France"),
    "French Guyana": ("France", "Cayenne"),
    "French Polynesia": ("French Polynesia", "Papeete"),
    "Fyrom (Macedonia)": ("Macedonia", None),
    "Gambia": ("The Gambia", None),
    "Greenland": ("Greenland", "Nuuk"),
    "Grenada and Carriacuou": ("Grenada", None),
    "Grenadin Islands": ("Saint Vincent and the Grenadines", None),
    "Guadeloupe": ("France", "Pointe-a-Pitre"),
    "Guiana": ("France", "Cayenne"),
    "Guinea-Bissau": ("Guinea Bissau", None),
    "Hong Kong": ("Hong Kong S.A.R.", None),
    "Indonesia C.": ("Indonesia", "Ujungpandang"),
    "Kiribati": ("Kiribati", "Tarawa"),
    "Kygyzstan": ("Kyrgyzstan", None),
    "Macau": ("Macau S.A.R", None),
    "Macedonia, Federal Republic of": ("Macedonia", None),
    "Mariana Islands": ("Northern Mariana Islands", None),
    "Martinique": ("France", "Fort-de-France"),
    "Mayotte": ("France", "Dzaoudzi"),
    "Mexico C.": ("Mexico", "Mexico City"),
    "Micronesia, Federated States": ("Federated States of Micronesia", None),
    "Mongolia": ("Mongolia", "Ulaanbaatar"),
    "Neth. Antilles": ("Curacao", None),
    "Nevis": ("Saint Kitts and Nevis", None),
    "Palestinian Territories": ("Palestine", None),
    "Papua New Guinea": ("Papua New Guinea", "Port Moresby"),
    "Portugal": ("Portugal", "Lisbon"),
    "Principe": ("Sao Tome and Principe", None),
    "Reunion Island": ("France", "St.-Denis"),
    "Saipan": ("Northern Mariana Islands", None),
    "Sao Tome": ("Sao Tome and Principe", None),
    "Senegal Republic": ("Senegal", None),
    "Serbia, Republic of": ("Serbia", None),
    "Spain": ("Spain", "Madrid"),
    "St. Kitts": ("Saint Kitts and Nevis", None),
    "St. Lucia": ("Saint Lucia", None),
    "St. Vincent": ("Saint Vincent and the Grenadines", None),
    "Ukraine": ("Ukraine", "Kyiv"),
    # The list lacks Washington: the row keeps the central time it always showed.
    "United States": ("United States of America", "Chicago"),
    "U.S. Virgin Islands": ("United States Virgin Islands", None),
    "Vatican city": ("Vatican (Holy Sea)", None),
    "Vietnam, Socialist Republic of": ("Vietnam", None),
    "Western Samoa": ("Samoa", None),
    "Yugoslavia": ("Serbia", "Belgrade"),
    "Zaire": ("Congo (Kinshasa)", "Kinshasa"),
    "Zanzibar": ("Tanzania", "Zanzibar"),
}

# Places the list does not hold: their tzdata zones.
ZONES = {
    "Anguilla": "America/Anguilla",
    "Antarctica": "Antarctica/McMurdo",
    "Ascension": "Atlantic/St_Helena",
    "British Virgin Islands": "America/Tortola",
    "Chatham Island (New Zealand)": "Pacific/Chatham",
    "Christmas Island": "Indian/Christmas",
    "Cocos Islands": "Indian/Cocos",
    "Diego Garcia": "Indian/Chagos",
    "Easter Island": "Pacific/Easter",
    "Guantanamo Bay": "America/Havana",
    "Midway Islands": "Pacific/Midway",
    "Miquelon": "America/Miquelon",
    "Montserrat": "America/Montserrat",
    "Nauru": "Pacific/Nauru",
    "Niue": "Pacific/Niue",
    "Norfolk Island": "Pacific/Norfolk",
    "St. Helena": "Atlantic/St_Helena",
    "St Pierre et Miquelon": "America/Miquelon",
    "Tokelau": "Pacific/Fakaofo",
    "Wake Island": "Pacific/Wake",
    "Wallis & Futuna Islands": "Pacific/Wallis",
}

ROW = re.compile(r'^(\s*\{"([^"]*)", "[^"]*", ")([^"]*)("\},)$')


def offset_text(minutes):
    sign = "-" if minutes < 0 else "+"
    hours, rest = divmod(abs(minutes), 60)
    return f"{sign}{hours}:{rest:02d}" if rest else f"{sign}{hours}"


def read_list():
    """The list's year and, per country, each city's standard offset in minutes."""
    year, cities = read_cities(require_file(os.path.join(DATA, "cities.lst"), "made by gen_lists.py"))
    countries = {}
    for _, name, country, _, offset, _ in cities:
        countries.setdefault(country, {})[name] = offset_minutes(offset)
    return year, countries


def zone_standard_minutes(zone, year):
    """The offset of a day of the year on which the zone keeps no daylight saving."""
    tz = tzsource.zone(zone)  # read from the carried tzdata, never the machine's
    for month in range(1, 13):
        day = dt.datetime(year, month, 15, 12, tzinfo=tz)
        if not day.dst():
            return int(day.utcoffset().total_seconds()) // 60
    fail(f"{zone} keeps daylight saving all year")


def row_minutes(name, year, countries):
    if name in ZONES:
        return zone_standard_minutes(ZONES[name], year)
    country, city = LISTED.get(name, (name, None))
    cities = countries.get(country)
    if not cities:
        fail(f"row {name!r}: the list has no country {country!r}; name its place")
    if city is not None:
        if city not in cities:
            fail(f"row {name!r}: the list has no {city} in {country}")
        return cities[city]
    offsets = set(cities.values())
    if len(offsets) != 1:
        fail(f"row {name!r}: {country} has several offsets; name the city the row shows")
    return offsets.pop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", action="store_true", help="change nothing; fail when a row would change")
    args = parser.parse_args()
    year, countries = read_list()
    with open(require_file(TABLE, "the dialing-code table"), encoding="ascii") as f:
        lines = f.read().split("\n")
    try:
        first = lines.index("const DialingText kDialing[] = {")
        last = lines.index("};", first)
    except ValueError:
        fail(f"{TABLE} holds no dialing table")
    rows, changed = 0, []
    for i in range(first + 1, last):
        match = ROW.match(lines[i])
        if not match:
            continue
        rows += 1
        name, old = match.group(2).strip(), match.group(3)
        new = offset_text(row_minutes(name, year, countries))
        if new != old:
            changed.append(f"{name}: {old} -> {new}")
            lines[i] = match.group(1) + new + match.group(4)
    if rows != ROW_COUNT:
        fail(f"{TABLE} holds {rows} dialing rows, not {ROW_COUNT}")
    for change in changed:
        print(change)
    if args.check:
        if changed:
            fail(f"{len(changed)} offsets differ from cities.lst: run scripts/data/gen_dial_offsets.py")
        return
    if changed:
        writer = AtomicWriter()
        writer.add(TABLE, "\n".join(lines))
        writer.commit()
    print(f"gen_dial_offsets: {len(changed)} of {rows} offsets changed (list of {year})")


if __name__ == "__main__":
    run_main(main)
