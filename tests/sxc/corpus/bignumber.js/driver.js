var N = BigNumber;
var x = new N("123456789.123456789"), y = new N("-0.000000001");
print(x.plus(y) + " " + x.minus(y) + " " + x.times(y) + " " + x.dividedBy(3));
print(new N(1).div(3).toString() + " " + new N(2).sqrt() + " " + new N(2).pow(100) + " " + new N(0.1).plus(0.2));
print(x.toFixed(2) + " " + x.toExponential(4) + " " + x.toPrecision(5) + " " + new N("1e-7").toFixed(10));
print(new N(255).toString(16) + " " + new N("ff.8", 16) + " " + new N(-7).mod(3) + " " + new N("7.5").round() + " " + new N("-7.5").floor());
print(x.cmp(y) + " " + x.gt(y) + " " + new N(0).isZero() + " " + new N(-0).isNegative() + " " + new N(NaN).isNaN() + " " + new N(1 / 0));
N.config({ DECIMAL_PLACES: 40, ROUNDING_MODE: 1 });
print(new N(1).div(7) + " " + new N(10).div(3).toFixed(5));
print(new N("3.14159").toFraction().join("/") + " " + new N("1.5").toFraction(10).join("/"));
print(new N("12345678901234567890").times("98765432109876543210") + " " + new N(1e21).toString() + " " + new N("5e-324").toString());
print(JSON.stringify({ v: new N("1.50") }) + " " + new N("0.00001").valueOf() + " " + new N(-1e-7).toString());
try { new N("abc"); } catch (e) { print(e.name + ": " + e.message); }
