var B = BigInteger;
function s(list) { var out = []; for (var i = 0; i < list.length; i++) out.push(list[i].toString()); return out.join(" "); }
var a = B.parse("123456789012345678901234567890"), b = B("-987654321098765432109876543210");
print(s([a.add(b), a.subtract(b), a.multiply(b)]));
print(s([b.quotient(a), b.remainder(a)]) + " " + s(b.divRem(a)));
print(s([a.square(), B(2).pow(200), B(-3).pow(41)]));
print(s([B(4).modPow(B(13), B(497)), B("65537").modPow(B(65537), B("3233")), B("123456789").modPow(B("987654321"), B("1000000007"))]));
print(s([B.parse("ff", 16), B.parse("-0x1F"), B.parse("0777"), B.parse("1e3")]) + " " + B(255).toString(2) + " " + B(255).toString(36));
print(a.compare(b) + " " + b.compareAbs(a) + " " + B(0).isZero() + " " + B(7).isOdd() + " " + B(-1).isUnit() + " " + B(-5).sign());
print(a.log() + " " + B(12345).valueOf() + " " + B("9007199254740993").toJSValue() + " " + B(1).next().prev().toString() + " " + (B(40) + 2));
print(s([a.negate().abs(), B(10).pow(30).divide(B(7)), B(-7).divide(B(2)), B(-7).remainder(B(2))]));
try { B.parse("12z"); } catch (e) { print(e.name + ": " + e.message); }
try { B(1).divide(B(0)); } catch (e) { print(e.name + ": " + e.message); }
