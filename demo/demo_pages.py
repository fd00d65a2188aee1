"""Page texts of the demo web-mail site, in English (UTF-8) and Japanese (Shift_JIS)."""
import html

EN = {
    "title": "Demo Mail", "user": "User name", "password": "Password", "domain": "Domain",
    "login": "Login", "help": "Help", "remember": "Remember me", "inbox": "Inbox",
    "trash": "Trash", "check": "Check mail", "logout": "Log out", "folders": "Folders",
    "date": "Date", "from": "From", "to": "To", "cc": "Cc", "subject": "Subject",
    "delete": "Delete", "move": "Move", "move_to": "Move to", "sent": "Sent",
    "next": "Next page", "prev": "Previous page", "attachment": "Attachment",
    "download": "Download", "html_view": "HTML view", "welcome": "Welcome back!",
    "continue": "Continue to your mail", "expired": "Your session has expired.",
    "relogin": "Log in again", "shown": "Messages {a} - {b} of {n}",
    "checked": "No new messages.", "compose": "Compose", "back": "Back to the list",
}
JA = {
    "title": "デモメール", "user": "ユーザー名", "password": "パスワード", "domain": "ドメイン",
    "login": "ログイン", "help": "ヘルプ", "remember": "ログイン状態を保持", "inbox": "受信箱",
    "trash": "ごみ箱", "check": "新着確認", "logout": "ログアウト", "folders": "フォルダ一覧",
    "date": "日付", "from": "差出人", "to": "宛先", "cc": "CC", "subject": "件名",
    "delete": "削除", "move": "移動", "move_to": "移動先", "sent": "送信済み",
    "next": "次のページ", "prev": "前のページ", "attachment": "添付ファイル",
    "download": "ダウンロード", "html_view": "HTML表示", "welcome": "ようこそ",
    "continue": "メールへ進む", "expired": "セッションの有効期限が切れました。",
    "relogin": "再ログイン", "shown": "{n} 件中 {a} - {b} 件",
    "checked": "新着メールはありません。", "compose": "作成", "back": "一覧へ戻る",
}


def esc(text):
    return html.escape(text, quote=True)


def charset(ja):
    return "shift_jis" if ja else "utf-8"


def words(ja):
    return JA if ja else EN


def wrap(ja, title, body, head=""):
    cs = "Shift_JIS" if ja else "UTF-8"
    return (f'<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">\n'
            f'<html><head><meta http-equiv="Content-Type" content="text/html; charset={cs}">'
            f"<title>{esc(title)}</title>{head}</head>\n<body>\n{body}\n</body></html>\n")


def _domain_select(domains):
    options = "".join(f'<option value="{esc(d)}">{esc(d)}</option>' for d in domains)
    return f'<select name="domain"><option value="">--</option>{options}</select>'


def _buttons(w, variant):
    if variant == "two-buttons":
        return (f'<input type="submit" name="do_help" value="{w["help"]}">'
                f'<input type="submit" name="do_login" value="{w["login"]}">')
    if variant == "one-button":
        return '<input type="submit" name="go" value="Go">'
    if variant == "no-match":
        return ('<input type="submit" name="go" value="Go">'
                '<input type="submit" name="do_help" value="Help">'
                '<input type="image" name="enter" src="/enter.png" alt="Enter">')
    return f'<input type="submit" name="do_login" value="{w["login"]}">'


def login(ja, domains, variant, error):
    w = words(ja)
    if variant == "link":
        body = (f'<h1>{w["title"]}</h1><p>Read your mail anywhere.</p>'
                f'<p><a href="./?variant=">{w["login"]}</a></p>')
        return wrap(ja, w["title"], body)
    method = "get" if variant == "get" else "post"
    user_box = ("" if variant == "no-user" else
                f'<tr><td>{w["user"]}:</td><td><input type="text" name="username" '
                f'size="20" maxlength="128"></td></tr>')
    pass_box = ("" if variant == "no-password" else
                f'<tr><td>{w["password"]}:</td><td><input type="password" name="password" '
                f'size="20"></td></tr>')
    err = f'<p class="error"><b>{esc(error)}</b></p>' if error else ""
    body = (f'<h1>{w["title"]}</h1>{err}\n'
            f'<form name="logon" method="{method}" action="login">\n'
            f'<input type="hidden" name="lang" value="{"ja" if ja else "en"}">\n'
            f'<table>{user_box}{pass_box}'
            f'<tr><td>{w["domain"]}:</td><td>{_domain_select(domains)}</td></tr>\n'
            f'<tr><td colspan="2"><input type="checkbox" name="remember"> {w["remember"]}'
            f'</td></tr></table>\n{_buttons(w, variant)}\n</form>\n'
            f'<p><a href="help">{w["help"]}</a></p>')
    return wrap(ja, w["title"], body)


def scripted_login(ja, domains):
    # The whole form comes from document.write, as on sites that build it in script.
    w = words(ja)
    options = "".join(f'<option value="{d}">{d}</option>' for d in domains)
    script = ("document.write('<form name=\"logon\" method=\"post\" action=\"login\">');\n"
              f"document.write('{w['user']}: <input type=\"text\" name=\"username\">');\n"
              f"document.write('{w['password']}: <input type=\"password\" name=\"password\">');\n"
              f"document.write('<select name=\"domain\">{options}</select>');\n"
              f"document.write('<input type=\"submit\" name=\"do_login\" value=\"{w['login']}\">');\n"
              "document.write('</form>');\n")
    body = f'<h1>{w["title"]}</h1>\n<script type="text/javascript">\n{script}</script>\n'
    return wrap(ja, w["title"], body)


def welcome(ja):
    w = words(ja)
    body = (f'<h1>{w["welcome"]}</h1>\n'
            '<script type="text/javascript">location.href = "menu";</script>\n'
            f'<noscript><a href="menu">{w["continue"]}</a></noscript>')
    return wrap(ja, w["title"], body)


def _nav(w):
    return (f'<table class="nav"><tr><td><a href="menu">{w["folders"]}</a></td>'
            f'<td><a href="compose">{w["compose"]}</a></td>'
            f'<td><a href="logout">{w["logout"]}</a></td></tr></table>')


def menu(ja, count):
    w = words(ja)
    body = (f'{_nav(w)}\n<h2>{w["folders"]}</h2>\n<table class="folders">'
            f'<tr><td><a href="folder?name=INBOX">{w["inbox"]}</a></td><td>({count})</td></tr>'
            f'<tr><td><a href="folder?name=Trash">{w["trash"]}</a></td><td></td></tr></table>\n'
            f'<p><a href="check">{w["check"]}</a></p>')
    return wrap(ja, w["title"], body)


def checked(ja):
    w = words(ja)
    return wrap(ja, w["title"], f'{_nav(w)}<p>{w["checked"]}</p>')


def _paging(w, name, start, size, total):
    links = []
    if start > 0:
        links.append(f'<a href="folder?name={name}&amp;start={max(0, start - size)}">'
                     f'{w["prev"]}</a>')
    if start + size < total:
        links.append(f'<a href="folder?name={name}&amp;start={start + size}">{w["next"]}</a>')
    return "<p>" + " | ".join(links) + "</p>" if links else ""


def folder(ja, name, box, start, size):
    w = words(ja)
    rows = []
    shown = box[start:start + size]
    for i, m in enumerate(shown):
        link = f'message?id={m["id"]}'
        rows.append(f'<tr><td><input type="checkbox" name="msg{start + i}" value="{m["id"]}"></td>'
                    f'<td>{esc(m["date"][:11])}</td>'
                    f'<td><a href="{link}">{esc(m["from_name"])}</a></td>'
                    f'<td><a href="{link}">{esc(m["subject"])}</a></td></tr>')
    count = w["shown"].format(a=start + 1 if shown else 0, b=start + len(shown), n=len(box))
    title = w["inbox"] if name == "INBOX" else w["trash"]
    body = (f'{_nav(w)}\n<h2>{title}</h2>\n<p>{count}</p>\n'
            f'{_paging(w, name, start, size, len(box))}\n'
            f'<form name="list" method="post" action="delete">\n'
            f'<input type="hidden" name="folder" value="{name}">\n'
            f'<input type="submit" name="cmd_delete" value="{w["delete"]}">\n'
            f'<table class="list" border="1"><tr><th>&nbsp;</th><th>{w["date"]}</th>'
            f'<th>{w["from"]}</th><th>{w["subject"]}</th></tr>\n' + "\n".join(rows) +
            f'\n</table>\n{w["move_to"]}: <select name="moveto">'
            f'<option value="Sent">{w["sent"]}</option>'
            f'<option value="Trash">{w["trash"]}</option></select>'
            f'<input type="submit" name="cmd_move" value="{w["move"]}">\n</form>\n'
            f'{_paging(w, name, start, size, len(box))}')
    return wrap(ja, title, body)


def _body_html(m):
    if m["layout"] == "pre":
        return f'<pre class="text">{esc(m["body"])}</pre>'
    return '<div class="text">' + "<br>\n".join(esc(line) for line in m["body"].split("\n")) + "</div>"


def message(ja, m, html_view):
    w = words(ja)
    rows = [("from", m["from"]), ("to", m["to"]), ("cc", m["cc"]), ("date", m["date"]),
            ("subject", m["subject"])]
    head = "".join(f'<tr><th align="right">{w[k]}:</th><td>{esc(v)}</td></tr>'
                   for k, v in rows if v)
    if html_view and m["html"]:
        content = f'<table class="html"><tr><td>{m["html"]}</td></tr></table>'
    else:
        content = _body_html(m)
        if m["html"]:
            # The HTML version opens on its own, as the mail's own document.
            content = (f'<p>This message has an HTML version. '
                       f'<a href="message?id={m["id"]}&amp;part=html" target="_blank">'
                       f'{w["html_view"]}</a></p>' + content)
    rows = []
    for i, a in enumerate(m["attachments"]):
        rows.append(f'<tr><th align="right">{w["attachment"]}:</th><td>{esc(a["name"])}</td>'
                    f'<td>({len(a["data"])} bytes)</td>'
                    f'<td><a href="attachment?id={m["id"]}&amp;part={i}">{w["download"]}</a>'
                    f'</td></tr>')
        if m.get("link_twice"):  # an icon link beside the name, as many sites show
            rows[-1] = rows[-1].replace(
                f'<td>{esc(a["name"])}</td>',
                f'<td><a href="attachment?id={m["id"]}&amp;part={i}">{esc(a["name"])}</a></td>')
    parts = f'<hr>\n<table class="attachments">{"".join(rows)}</table>\n' if rows else ""
    body = (f'{_nav(w)}\n<p><a href="folder?name=INBOX">{w["back"]}</a></p>\n'
            f'<table class="header">{head}</table>\n<hr>\n{content}\n' + parts)
    return wrap(ja, m["subject"], body)


def frameset(ja):
    w = words(ja)
    base = "/ja/" if ja else "/"
    return (f'<html><head><title>{w["title"]}</title></head>\n'
            f'<frameset rows="60,*"><frame src="{base}banner" name="top">'
            f'<frame src="{base}" name="main">'
            f'<noframes><a href="{base}">{w["login"]}</a></noframes></frameset></html>\n')


def banner(ja):
    w = words(ja)
    return wrap(ja, w["title"], f'<h1>{w["title"]}</h1><p>Fast, simple web mail.</p>')


def jump(target):
    return wrap(False, "Moving", f'<p>One moment...</p>\n<script type="text/javascript">'
                f'location.href = "{target}";</script>')


def notice(ja, text):
    w = words(ja)
    return wrap(ja, w["title"], f'{_nav(w)}<p>{esc(text)}</p>')


def expired(ja):
    w = words(ja)
    return wrap(ja, w["title"], f'<p>{w["expired"]}</p><p><a href="./">{w["relogin"]}</a></p>')


def form_tests(ja):
    # Forms whose submissions the tests check on the server side.
    name_label = "名前" if ja else "name"
    body = (
        '<form name="search" method="get" action="echo">\n'
        '<input type="text" name="q" value="a b&amp;c">\n'
        '<input type="hidden" name="h" value="x/y">\n'
        '<input type="checkbox" name="cb1">\n'
        '<input type="checkbox" name="cb2" value="two">\n'
        '<input type="checkbox" name="cb3" value="three" checked>\n'
        '<input type="reset" name="clear" value="Clear">\n'
        '<input type="image" name="go" src="/go.png">\n'
        '<input type="submit" name="s" value="Search">\n'
        '</form>\n'
        '<form name="more" method="GET" action="echo?fixed=1">\n'
        '<input type="text" name="k" value="v">\n'
        '<input type="submit" name="send" value="Send">\n'
        '</form>\n'
        '<form name="post" method="post" action="echo">\n'
        f'<input type="text" name="{name_label}" value="テスト 1">\n'
        '<textarea name="note">line</textarea>\n'
        '<select name="color"><option value="r">Red</option>'
        '<option value="g" selected>Green</option></select>\n'
        '<input type="radio" name="size" value="s"><input type="radio" name="size" value="l" checked>\n'
        '<input type="submit" name="ok" value="OK">\n'
        '</form>\n'
        '<form name="blocked" method="post" action="echo" onsubmit="return nosuchfunction(;">\n'
        '<input type="text" name="z" value="1">\n'
        '</form>\n'
        '<form name="upload" method="post" action="echo" encode="multipart/form-data">\n'
        '<input type="text" name="y" value="1">\n'
        '</form>\n'
        '<form name="noaction" method="post">\n<input type="text" name="x" value="1">\n</form>\n'
        '<form name="empty" method="get" action="echo"></form>\n'
        '<form name="buttons" method="get" action="echo">\n'
        '<input type="hidden" name="t" value="1">\n'
        '<input type="button" name="b" value="Jump" '
        'onclick="  JavaScript: location.href = \'jumped\';">\n'
        '<input type="submit" name="bad" value="Bad" onclick="nosuchfunction(;">\n'
        '</form>\n'
        '<p><a href="javascript:location.href = \'jumped\';">Continue</a></p>\n'
        '<script type="text/javascript" src="script.js"></script>\n')
    return wrap(ja, "Forms", body)
